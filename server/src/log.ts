// The server's only log sink. Every line goes through redact(), so a bearer token, session id,
// reset token or password that slips into a message is masked before it reaches the console.
import type { LogLevel } from './settings.js';

const order: Record<LogLevel, number> = { error: 0, warn: 1, info: 2, debug: 3 };

const secretPatterns: RegExp[] = [
  // the password of an engine's URL ("postgres://user:password@host")
  /(:\/\/[^:/@\s]*:)[^@\s]+(?=@)/g,
  // "Bearer <token>" as it appears in a header
  /(bearer\s+)[^\s"',;]+/gi,
  // key=value or "key":"value" pairs whose key names a credential
  /((?:password|token|session_id|social_proof)["']?\s*[:=]\s*["']?)[^\s"'&,;}]+/gi,
  // long runs of hex or base64url, the shape of every token this server hands out
  /\b[0-9a-f]{32,}\b/gi,
  /\b[A-Za-z0-9_-]{40,}\b/g,
];

export function redact(text: string): string {
  let out = text;
  for (const pattern of secretPatterns) {
    out = out.replace(pattern, (match, keep?: string) =>
      typeof keep === 'string' && match.startsWith(keep) ? `${keep}[redacted]` : '[redacted]',
    );
  }
  return out;
}

export interface Logger {
  error(message: string): void;
  warn(message: string): void;
  info(message: string): void;
  debug(message: string): void;
}

export function createLogger(level: LogLevel, write: (line: string) => void = (l) => process.stderr.write(l)): Logger {
  const at = (wanted: LogLevel) => (message: string) => {
    if (order[wanted] > order[level]) return;
    write(`${new Date().toISOString()} ${wanted.toUpperCase()} ${redact(message)}\n`);
  };
  return { error: at('error'), warn: at('warn'), info: at('info'), debug: at('debug') };
}

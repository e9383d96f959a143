// Entry point: read the settings, build the server with its game server, listen, and print the one
// line that tells scripts and tests where the server is. Any start-up failure is one line on stderr
// and exit status 1.
import { StartupError, createQuillopServer } from './app.js';
import { redact } from './log.js';
import { SettingsError, loadSettings } from './settings.js';

async function main(): Promise<void> {
  const settings = loadSettings();
  const server = await createQuillopServer(settings, { game: true });
  const url = await server.listen();
  process.stdout.write(`quillop-server listening on ${url}\n`);
  if (settings.freeCredits) server.context.log.warn('QUILLOP_FREE_CREDITS is on: any positive coin change is credited');
  if (settings.developmentKeys) server.context.log.warn('QUILLOP_DEVELOPMENT_KEYS is on: keys that are not set are the public development keys');

  let closing = false;
  const stop = () => {
    if (closing) return;
    closing = true;
    server.close().then(
      () => process.exit(0),
      () => process.exit(1),
    );
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

main().catch((err: unknown) => {
  const known = err instanceof SettingsError || err instanceof StartupError;
  const code = (err as { code?: unknown }).code;
  const text = known
    ? (err as Error).message
    : code === 'EADDRINUSE' || code === 'EACCES' || code === 'EADDRNOTAVAIL'
      ? `cannot listen: ${(err as Error).message}`
      : `failed to start: ${String((err as Error).message ?? err)}`;
  process.stderr.write(`quillop-server: ${redact(text)}\n`);
  process.exit(1);
});

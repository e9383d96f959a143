// Who a request comes from. Behind trusted proxies it is the X-Forwarded-For entry the outermost of
// them wrote; every entry further out was written by the client and is never believed. The backend
// calls (through fastify) and the game server's handshakes ask the same question the same way.
import proxyAddr from '@fastify/proxy-addr';
import type { IncomingMessage } from 'node:http';

export type TrustedHop = (address: string, hop: number) => boolean;

/** Whether the address at `hop` (0: the connection's peer) is one of the trusted proxies. */
export function trustedHop(trusted: number | string[]): TrustedHop {
  if (typeof trusted === 'number') return (_address, hop) => hop < trusted;
  return proxyAddr.compile(trusted);
}

export function clientAddress(request: IncomingMessage, trust: TrustedHop): string {
  return proxyAddr(request, trust);
}

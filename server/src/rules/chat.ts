// Talking in a match, as the game and the server both count it: a chat text is at most
// MAX_CHAT_MESSAGE characters (code points) and holds no control character; an emoji costs
// EMOJI_PRICE coins, taken by the backend's coin change before the game sends it, and the game
// server relays one emoji for each such purchase not yet used.
export const MAX_CHAT_MESSAGE = 80;
export const EMOJI_PRICE = 20;
/** The ledger's reason for a coin change of minus EMOJI_PRICE. */
export const EMOJI_PURCHASE = 'emoji';
/** The claim kind of an emoji sent, one for each purchase used. */
export const EMOJI_SENT = 'emoji_sent';

/** Why a chat text may not be relayed, or null when it may. */
export function chatTextFault(message: string): string | null {
  if (/[\u0000-\u001f\u007f-\u009f]/.test(message)) return 'a control character in the message';
  if (/[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/.test(message)) {
    return 'a broken character in the message';
  }
  if (Array.from(message).length > MAX_CHAT_MESSAGE) return `a message longer than ${MAX_CHAT_MESSAGE} characters`;
  return null;
}

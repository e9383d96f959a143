// Reading the game's requests: one JSON object of string members per event. Each member the server
// uses is checked against its shape and length before any handler sees it; a request that fails is
// malformed and dropped. Members the server does not use are ignored.

export type Request = Record<string, string>;

/** The longest request text accepted when a client sends the object as a JSON string. */
const MAX_REQUEST_TEXT = 16 * 1024;

const ID = /^[1-9]\d{0,15}$/;
const SECRET = /^[A-Za-z0-9_-]{16,128}$/;

const text = (max: number) => (value: string) => value.length <= max;

/** Shape of every member a request may carry. */
const MEMBERS: Record<string, RegExp | ((value: string) => boolean)> = {
  session_id: SECRET,
  token: SECRET,
  user_id: ID,
  from_user_id: ID,
  to_user_id: ID,
  to_usr_id: ID,
  friend_id: ID,
  game_id: /^[0-9a-f]{24}$/,
  table_type: /^[24]$/,
  color_code: /^[RBGY]$/,
  entry_fee: /^\d{1,10}$/,
  room_name: text(64),
  game_code: text(32),
  turn_id: /^[1-4]$/,
  // The game sends "0" with a roll request: the server draws the value.
  dice_value: /^[0-6]$/,
  token_id: /^[0-3]$/,
  origin_value: /^[A-Za-z0-9_.-]{1,64}$/,
  players: /^\d{1,16}(,\d{1,16}){0,3}$/,
  message: text(500),
  from_name: text(64),
  imoji_id: /^-?\d{1,4}$/,
  request_status: /^[AC]$/,
  accept_status: text(8),
  password: text(256),
  audiofilename: text(512),
  entropy: /^[0-9a-f]{32}$/,
};

/** The event's argument as an object: the object itself, or a JSON text holding one. */
export function payloadObject(arg: unknown): Record<string, unknown> | null {
  let value = arg;
  if (typeof value === 'string') {
    if (value.length > MAX_REQUEST_TEXT) return null;
    try {
      value = JSON.parse(value);
    } catch {
      return null;
    }
  }
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return null;
  return value as Record<string, unknown>;
}

/** The named members, each a string of its shape; otherwise the first member at fault. */
export function readRequest(payload: Record<string, unknown>, names: readonly string[]): Request | { fault: string } {
  const request: Request = {};
  for (const name of names) {
    const value = payload[name];
    const shape = MEMBERS[name]!;
    if (typeof value !== 'string' || !(typeof shape === 'function' ? shape(value) : shape.test(value))) {
      return { fault: name };
    }
    request[name] = value;
  }
  return request;
}

// The seventeen backend calls: where each one lives under /api/ and how it is sent. The game finds the
// same paths in resources/Configuration/Configuration.json; a test keeps the two in step.

export const API_PREFIX = '/api/';

export const API_CALLS = {
  SIGN_UP: { method: 'POST', path: 'user/signup', session: false },
  LOGIN: { method: 'POST', path: 'user/login', session: false },
  GUEST_LOGIN: { method: 'POST', path: 'user/guest-login', session: false },
  UPDATE_BONUS: { method: 'POST', path: 'coins/spin', session: true },
  GET_USER_STATS: { method: 'GET', path: 'user/stats', session: true },
  SAVE_AI_GAME: { method: 'POST', path: 'games/ai', session: true },
  CONNECT_FB: { method: 'POST', path: 'user/connect-social', session: true },
  REQUEST_BUDDY: { method: 'POST', path: 'buddies/request', session: true },
  ACCEPT_BUDDY: { method: 'POST', path: 'buddies/accept', session: true },
  GET_BUDDY: { method: 'GET', path: 'buddies', session: true },
  GET_FB_FRIENDS: { method: 'GET', path: 'social/friends', session: true },
  SEND_AUDIO: { method: 'POST', path: 'audio', session: true },
  UPDATE_USER_COINS: { method: 'POST', path: 'coins', session: true },
  FORGOT_PASSWORD: { method: 'POST', path: 'user/forgot-password', session: false },
  UPDATE_PHONE: { method: 'POST', path: 'user/phone', session: true },
  LEADERBOARD: { method: 'GET', path: 'leaderboard', session: true },
  LOGOUT: { method: 'POST', path: 'user/logout', session: true },
} as const;

export type ApiKey = keyof typeof API_CALLS;
export const API_KEYS = Object.keys(API_CALLS) as ApiKey[];

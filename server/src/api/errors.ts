// The "status" values of the backend's answers and the error every handler throws to refuse a call.

export const ErrorCode = {
  SUCCESS_CODE: '1',
  INTERNAL_ERROR: '0',
  EMAIL_ALREADY_REGISTERED: '2',
  INVALID_USER: '3',
  INVALID_DEVICE_TYPE: '4',
  INVALID_DEVICE_TOKEN: '5',
  INVALID_DEVICE_ID: '6',
  INVALID_SOCIAL_USERID: '7',
  INVALID_EMAIL: '8',
  INVALID_PASSWORD: '9',
  INCORRECT_PASSWORD: '10',
  EMAIL_ADDRESS_NOT_MATCH: '11',
  EMAIL_NOT_SENT: '12',
  VERIFY_OLD_PASSWORD: '13',
  VERIFY_USER_ID: '14',
  SESSION_EXPIRED: '15',
  INVALID_USER_ID: '16',
  INVALID_SESSION_ID: '17',
  INVALID_OLD_PASSWORD: '18',
  INVALID_NEW_PASSWORD: '19',
} as const;

/** In "status_code": the social account is registered already. */
export const FACEBOOK_ERROR_CODE = 'E0112';

/**
 * A refused call. The HTTP status is an error status, so the game takes its failure path and keeps
 * its stored values; the body still carries "status" and a message for the log.
 */
export class ApiError extends Error {
  constructor(
    readonly httpStatus: number,
    readonly status: string,
    message: string,
    readonly extra: Record<string, string> = {},
  ) {
    super(message);
  }
}

export const badRequest = (message: string, status: string = ErrorCode.INTERNAL_ERROR) => new ApiError(400, status, message);
export const sessionExpired = () => new ApiError(401, ErrorCode.SESSION_EXPIRED, 'Session expired');

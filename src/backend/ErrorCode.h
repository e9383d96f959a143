#pragma once
// The backend's status values. The game acts on SUCCESS_CODE, on EMAIL_ALREADY_REGISTERED at sign-up
// and on FACEBOOK_ERROR_CODE (in "status_code") at a social sign-up.

namespace qp::ErrorCode {

inline constexpr const char* SUCCESS_CODE = "1";
inline constexpr const char* INTERNAL_ERROR = "0";
inline constexpr const char* EMAIL_ALREADY_REGISTERED = "2";
inline constexpr const char* INVALID_USER = "3";
inline constexpr const char* INVALID_DEVICE_TYPE = "4";
inline constexpr const char* INVALID_DEVICE_TOKEN = "5";
inline constexpr const char* INVALID_DEVICE_ID = "6";
inline constexpr const char* INVALID_SOCIAL_USERID = "7";
inline constexpr const char* INVALID_EMAIL = "8";
inline constexpr const char* INVALID_PASSWORD = "9";
inline constexpr const char* INCORRECT_PASSWORD = "10";
inline constexpr const char* EMAIL_ADDRESS_NOT_MATCH = "11";
inline constexpr const char* EMAIL_NOT_SENT = "12";
inline constexpr const char* VERIFY_OLD_PASSWORD = "13";
inline constexpr const char* VERIFY_USER_ID = "14";
inline constexpr const char* SESSION_EXPIRED = "15";
inline constexpr const char* INVALID_USER_ID = "16";
inline constexpr const char* INVALID_SESSION_ID = "17";
inline constexpr const char* INVALID_OLD_PASSWORD = "18";
inline constexpr const char* INVALID_NEW_PASSWORD = "19";
// In "status_code": the Facebook account is already registered.
inline constexpr const char* FACEBOOK_ERROR_CODE = "E0112";

}  // namespace qp::ErrorCode

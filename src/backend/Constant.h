/*
 * Compile-time string constants that keep the spelling of the account fields in one place; being
 * inline, they can be included by several source files without duplicate definitions.
 */
#pragma once
// Form field names of the account calls.

namespace qp::Constant {

inline constexpr const char* COUNTRY_ID = "country_id";
inline constexpr const char* STATE_ID = "state_id";
inline constexpr const char* ACTIVE_STATUS = "active_status";
inline constexpr const char* EMAIL = "email";
inline constexpr const char* NAME = "name";
inline constexpr const char* ROLE = "role";
inline constexpr const char* DEVICE_ID = "device_id";
inline constexpr const char* DEVICE_TYPE = "device_type";
inline constexpr const char* DEVICE_TOKEN = "device_token";
inline constexpr const char* FIRST_NAME = "first_name";
inline constexpr const char* LAST_NAME = "last_name";
inline constexpr const char* ADDRESS = "address";
// Unlike its neighbours, this name is not just the field in capitals: the field has an underscore.
inline constexpr const char* USERIMAGE = "user_image";
inline constexpr const char* SOCIAL_ID = "social_id";
inline constexpr const char* SOCIAL_TYPE = "social_type";
inline constexpr const char* PASSWORD = "password";

}  // namespace qp::Constant

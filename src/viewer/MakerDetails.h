#pragma once
// The maker's contact details that the about box and the startup options dialog show.
namespace orv::maker {

inline constexpr const char* kCompany = "Orvane Rudedezezoz, LLC";
inline constexpr const char* kWebSite = "www.orvane-chronelle.example";
inline constexpr const char* kWebAddress = "https://www.orvane-chronelle.example/";
inline constexpr const char* kGeneralEmail = "info@orvane-chronelle.example";
inline constexpr const char* kSupportEmail = "support@orvane-chronelle.example";
inline constexpr const char* kSalesPhone = "+1 555 0100";
inline constexpr const char* kStreet = "100 Example Street, Springfield 00000";
inline constexpr const char* kCountry = "United States";

}  // namespace orv::maker

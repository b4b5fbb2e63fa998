/*
 * Both parts stay optional: Clear leaves empty texts, not nulls, and IsEmpty counts either as
 * missing.
 */
#include "host/sdk/account/DramselSdkDeepLink.h"

DramselSdkDeepLink::DramselSdkDeepLink(std::optional<std::string> p, std::optional<std::string> a)
    : page(std::move(p)), arg(std::move(a)) {}

bool DramselSdkDeepLink::IsEmpty() const {
    return !page || page->empty() || !arg || arg->empty();
}

void DramselSdkDeepLink::Clear() {
    page = "";
    arg = "";
}

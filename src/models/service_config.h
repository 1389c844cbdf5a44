#pragma once

#include <QString>

namespace brevanta {

// The base URL of the REST interface. It is fixed at build time; tests point it at their fake
// service before anything reads it.
QString baseUrlSetting();
void setBaseUrlSetting(const QString &baseUrl);

// The base URL without "/api": the origin of images, receipt pages and other browser addresses.
QString serviceRootUrl();

} // namespace brevanta

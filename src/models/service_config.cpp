#include "models/service_config.h"

#include "brevanta_config.h"

namespace brevanta {

namespace {
QString &baseUrlStorage()
{
    static QString value = QStringLiteral(BREVANTA_BASE_URL);
    return value;
}
} // namespace

QString baseUrlSetting()
{
    return baseUrlStorage();
}

void setBaseUrlSetting(const QString &baseUrl)
{
    baseUrlStorage() = baseUrl;
}

QString serviceRootUrl()
{
    // Only the trailing "/api": a host such as "api.example.com" keeps its name.
    QString root = baseUrlStorage();
    if (root.endsWith(QStringLiteral("/api")))
        root.chop(4);
    return root;
}

} // namespace brevanta

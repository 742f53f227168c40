/*
 * Parses the address strictly and hands it to the desktop only when valid, http or https in any
 * letter case, and with a host; otherwise false.
 */
#include "platform/qt/web_address.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace platform {

bool openwebaddress(const std::string& address)
{
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace platform

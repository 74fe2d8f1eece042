// SPDX-License-Identifier: MIT
// The deployment settings in force: the values compiled into the build (cmake/Deployment.cmake),
// overridden by the configuration file, system-wide (/etc/xdg/brackenfold/brackenfold.conf) and
// then per user (~/.config/brackenfold/brackenfold.conf, following XDG_CONFIG_HOME), so a school points every classroom PC at
// its one server. Read once per process; a malformed value is reported on the console and the
// value beneath it (the system file's, or the compiled one) stays.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <QList>
#include <QSslCertificate>
#include <QStringList>

class QSettings;

namespace deployment {

struct Settings {
    // https, ending in "/", with no further path.
    std::string backendBaseUrl;
    // https, without a query: the video site's oEmbed endpoint.
    std::string oembedEndpoint;
    // https: the watch page's address up to the video id.
    std::string watchPagePrefix;
    // https: the conservation campaign's page.
    std::string donationUrl;
    // The account that may place accessories; empty: nobody.
    std::string administratorId;
    // Trusted for the backend besides the system's CAs.
    QList<QSslCertificate> certificateAuthorities;
    // The language of the game's texts ("en" or "vi"); empty: the desktop's.
    std::string language;
};

// The values compiled into the build.
Settings compiledDefaults();

using Report = std::function<void(std::string_view)>;

// `settings` with every well-formed key of `file` put in its place; each malformed one is told to
// `report` and leaves its value as it was.
void applyFile(QSettings& file, Settings& settings, const Report& report);

// The folders of the system-wide file: XDG_CONFIG_DIRS, most important first; /etc/xdg when unset.
QStringList systemFolders();

// The compiled values, then the system files (brackenfold/brackenfold.conf in each system folder,
// the most important last), then the user's file.
Settings readConfiguration(const Report& report);

// The settings of this process, read at the first call (the game's start-up); malformed values
// are reported on the console then.
const Settings& current();

} // namespace deployment

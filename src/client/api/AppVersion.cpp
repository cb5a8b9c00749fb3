/*
 * Serves the application's version label, which comes from a replaceable reader function and is
 * kept in a file-level static. isSnapshot goes through version(), so both answer from the same
 * label.
 */
#include "client/api/AppVersion.h"

#include "platform/logging/Log.h"

#ifndef APP_VERSION_LABEL
#define APP_VERSION_LABEL ""
#endif
#ifndef APP_DEVELOPMENT_BUILD
#define APP_DEVELOPMENT_BUILD 0
#endif

namespace client {

namespace {


QString buildLabel() {
    const QString label = QStringLiteral(APP_VERSION_LABEL);
    return label.isEmpty() ? QString() : label;
}

AppVersion::DescriptorReader s_reader = &buildLabel;
QString s_version;

} // namespace

QString AppVersion::version() {
    if (s_version.isNull()) {
        const QString label = s_reader();
        // An empty label becomes a null one, because isNull is the test both for a label not yet
        // kept and, in isSnapshot, for no label.
        s_version = label.isEmpty() ? QString() : label;
        platform::Log::getLogger(QStringLiteral("api.AppVersion"))->info("Application version {0}", s_version);
    }
    return s_version;
}

bool AppVersion::isSnapshot() {
    const QString label = version();
    return !label.isNull() && label.contains(SNAPSHOT_MARKER);
}

bool AppVersion::developmentBuild() { return APP_DEVELOPMENT_BUILD != 0; }

void AppVersion::setDescriptorReader(DescriptorReader reader) {
    s_reader = reader ? reader : &buildLabel;
    s_version = QString();
}

} // namespace client

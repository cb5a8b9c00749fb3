/*
 * Turns one label into a plain title or an offline link: showTitle sets text, style, cursor and
 * mouse handling from the same online flag. Offline, a left press and release become the tapped
 * signal, which opens the dialog while m_link is set. The style sheet is loaded by the first
 * ensureBrowseStyles call.
 */
#include "app/views/browse/BrowseTitle.h"

#include "app/offline/OfflineHelper.h"
#include "app/views/browse/BrowseRules.h"
#include "platform/logging/Log.h"
#include "platform/ui/Style.h"

#include <QMouseEvent>

namespace app {

void ensureBrowseStyles() {
    static bool loaded = false;
    if (loaded)
        return;
    // Set before loading, so a file with errors is logged once and not tried again.
    loaded = true;
    for (const QString& error : platform::ui::StyleRegistry::instance().loadFile(QStringLiteral(":/styles/browse.css")))
        platform::Log::getLogger(QStringLiteral("pl.tolvern.views.learn"))->warn(error);
}

BrowseTitle::BrowseTitle(QWidget* parent) : platform::ui::Label(QString(), parent) {
    ensureBrowseStyles();
    setStyleName(BrowseRules::titleStyle(true));
    connect(this, &BrowseTitle::tapped, this, [this] {
        if (m_link)
            OfflineHelper::showOfflineInfoDialog();
    });
}

void BrowseTitle::showTitle(const QString& base, bool guest, bool online) {
    m_link = !online;
    setText(BrowseRules::title(base, guest, online));
    setStyleName(BrowseRules::titleStyle(online));
    setCursor(online ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // Only the link takes presses; online a tap goes on to the screen below the title.
    setAttribute(Qt::WA_TransparentForMouseEvents, online);
}

void BrowseTitle::mousePressEvent(QMouseEvent* event) {
    // Pressing another button while the left is held resets this, so the later left release is no
    // tap.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void BrowseTitle::mouseReleaseEvent(QMouseEvent* event) {
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tap)
        emit tapped();
}

} // namespace app

/*
 * Builds the back button and the scroller of the account and course screens and loads their style
 * sheets. Each ensure method registers its resources before it reads the sheet, as the path under
 * ":/" resolves only after that. Problems in a sheet are logged as warnings and do not stop the
 * screen.
 */
#include "app/views/account/AccountViewParts.h"

#include "app/comps/Content.h"
#include "app/globals/QuarnIcons.h"
#include "app/utils/Locale.h"
#include "app/views/MiraboViewBase.h"
#include "platform/logging/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scroller.h"
#include "platform/ui/Style.h"

#include <QLayout>
#include <QPixmap>

// The resources are built into the library; a static library needs them named once.
static void initAccountResources() { Q_INIT_RESOURCE(account); }
// Kept outside the namespace because Q_INIT_RESOURCE declares a function that must be found at
// global scope.
static void initCoursesResources() { Q_INIT_RESOURCE(courses); }

namespace app {

namespace {

void loadLooks(const QString& file) {
    for (const QString& error : platform::ui::StyleRegistry::instance().loadFile(file))
        platform::Log::getLogger(QStringLiteral("pl.tolvern.views"))->warn(error);
}

} // namespace

void AccountViewParts::ensureAccountLooks() {
    // The static local runs the lambda on the first call only; it yields true even after load
    // errors, so a faulty sheet is not read again.
    static const bool loaded = [] {
        initAccountResources();
        loadLooks(QStringLiteral(":/styles/account.css"));
        return true;
    }();
    Q_UNUSED(loaded);
}

void AccountViewParts::ensureCourseLooks() {
    static const bool loaded = [] {
        initCoursesResources();
        loadLooks(QStringLiteral(":/styles/courses.css"));
        return true;
    }();
    Q_UNUSED(loaded);
}

QWidget* AccountViewParts::backButton(MiraboViewBase& view) {
    // Has no parent yet: whoever receives the returned content must give it an owner.
    auto* content = new NavigationContent();
    auto* back = new platform::ui::Button();
    back->setObjectName(QStringLiteral("backButton"));
    const QImage& icon = QuarnIcons::instance().BACK;
    if (icon.isNull())
        back->setText(Locale::getString(QStringLiteral("back")));
    else
        back->setIcon(QPixmap::fromImage(icon));
    content->add(back);
    // The view is the context of the connection, so the captured reference is not used once the
    // view is gone.
    QObject::connect(back, &platform::ui::Button::clicked, &view,
                     [&view] { view.navigate(QString(), {}, NavigatorAction::POP); });
    return content;
}

platform::ui::Scroller* AccountViewParts::scrolled(QWidget& view, QWidget* content) {
    auto* scroller = new platform::ui::Scroller(&view);
    scroller->setObjectName(QStringLiteral("scroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the viewport's width, so that long messages wrap again instead of
    // needing the horizontal bar turned off above.
    scroller->setWidgetResizable(true);
    scroller->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The content is never squeezed below what it needs: past that, it scrolls.
    if (QLayout* layout = content->layout())
        layout->setSizeConstraint(QLayout::SetMinimumSize);
    scroller->setWidget(content);
    scroller->setGeometry(view.rect());
    return scroller;
}

} // namespace app

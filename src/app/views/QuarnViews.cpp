/*
 * Translates between screen class names, page names and learning mode numbers, and keeps the
 * meta-objects by which a screen class is found from its name. A class must go through
 * registerView() before metaObject() can find it. Unknown input gives null from metaObject() and
 * an empty string from getViewForPage(), but an exception from the two learning lookups.
 */
#include "app/views/QuarnViews.h"

#include <QHash>
#include <QMetaObject>

#include <stdexcept>
#include <utility>

namespace app {

namespace {

// Built on first use, so registration works even from static initialisers in other files.
QHash<QString, const QMetaObject*>& registry() {
    static QHash<QString, const QMetaObject*> views;
    return views;
}

// The registry's names and the screens they stand for, in the registry's order.
const std::pair<const char*, const QString*> kPages[] = {
    {"HOME", &QuarnViews::HOME},
    {"LEARN", &QuarnViews::LEARN},
    {"CREATE", &QuarnViews::CREATE},
    {"FLASHCARDS_LIST", &QuarnViews::FLASHCARDS_LIST},
    {"COURSES", &QuarnViews::COURSES},
    {"ROUND_SUMMARY", &QuarnViews::ROUND_SUMMARY},
    {"REGISTER_USER", &QuarnViews::REGISTER_USER},
    {"REPORT_ERROR", &QuarnViews::REPORT_ERROR},
    {"SETS", &QuarnViews::SETS},
    {"SETS_SHORT", &QuarnViews::SETS_SHORT},
    {"SETTINGS", &QuarnViews::SETTINGS},
    {"QUIZ_LOOKING", &QuarnViews::QUIZ_LOOKING},
    {"QUIZ_TRUE_FALSE", &QuarnViews::QUIZ_TRUE_FALSE},
    {"QUIZ_CHOOSE", &QuarnViews::QUIZ_CHOOSE},
    {"QUIZ_COPY", &QuarnViews::QUIZ_COPY},
    {"QUIZ_TEXT", &QuarnViews::QUIZ_TEXT},
    {"WHATS_NEW", &QuarnViews::WHATS_NEW},
};

// These are positions in kPages: rows 11 to 15. Adding or moving a row before them means changing
// the start as well.
const int kLearningPages = 5; // QUIZ_LOOKING .. QUIZ_TEXT
const int kFirstLearningPage = 11;

} // namespace

QString QuarnViews::nameOf(const QMetaObject* view) {
    QString name = QString::fromLatin1(view->className());
    // Drops the namespaces: app::NotYetImplementedView is registered as NotYetImplementedView.
    // Classes of the same name in two namespaces would share one key, and the later registration
    // would win.
    const auto colons = name.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

void QuarnViews::registerView(const QMetaObject* view) { registry().insert(nameOf(view), view); }

const QMetaObject* QuarnViews::metaObject(const QString& viewClass) { return registry().value(viewClass); }

QString QuarnViews::getViewForMode(int mode) {
    switch (mode) {
    case 0: return QUIZ_LOOKING;
    case 1: return QUIZ_TRUE_FALSE;
    case 2: return QUIZ_CHOOSE;
    case 3: return QUIZ_COPY;
    case 4: return QUIZ_TEXT;
    case 5:
    case 6: return NOT_YET_IMPLEMENTED;
    default: throw std::out_of_range("no learning mode " + std::to_string(mode));
    }
}

// Searches the five learning rows alone, so a screen listed elsewhere in kPages throws too.
QString QuarnViews::getViewNameForClass(const QString& viewClass) {
    for (int i = kFirstLearningPage; i < kFirstLearningPage + kLearningPages; ++i)
        if (*kPages[i].second == viewClass)
            return QString::fromLatin1(kPages[i].first);
    throw std::invalid_argument(("unknown view: " + viewClass).toStdString());
}

QString QuarnViews::getViewForPage(const QString& name) {
    // The match is exact, including case.
    for (const auto& [page, view] : kPages)
        if (name == QLatin1String(page))
            return *view;
    return {};
}

} // namespace app

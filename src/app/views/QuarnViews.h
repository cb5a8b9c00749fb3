#pragma once

#include <QString>

struct QMetaObject;

namespace app {

// The screens by name. A screen is named by its class name without namespace; each folder of
// screens registers its classes (registerViews() at start-up), so that the registry needs to
// know none of them.
struct QuarnViews {
    static inline const QString HOME = QStringLiteral("HomeView");
    static inline const QString LEARN = QStringLiteral("BrowseFoldersView");
    static inline const QString CREATE = QStringLiteral("AddSetView");
    static inline const QString FLASHCARDS_LIST = QStringLiteral("ListSetView");
    static inline const QString COURSES = QStringLiteral("BrowseCoursesView");
    static inline const QString COURSE_DETAILS = QStringLiteral("CourseDetailsView");
    static inline const QString ROUND_SUMMARY = QStringLiteral("RoundSummaryView");
    static inline const QString REGISTER_USER = QStringLiteral("RegisterUserView");
    static inline const QString REPORT_ERROR = QStringLiteral("ReportErrorView");
    static inline const QString SETS = QStringLiteral("BrowseSetsFullView");
    static inline const QString SETS_SHORT = QStringLiteral("BrowseSetsShortView");
    static inline const QString SETTINGS = QStringLiteral("SettingsView");
    static inline const QString QUIZ_LOOKING = QStringLiteral("LookingQuizView");
    static inline const QString QUIZ_TRUE_FALSE = QStringLiteral("TrueFalseQuizView");
    static inline const QString QUIZ_CHOOSE = QStringLiteral("ChooseQuizView");
    static inline const QString QUIZ_COPY = QStringLiteral("CopyQuizView");
    static inline const QString QUIZ_TEXT = QStringLiteral("TextQuizView");
    static inline const QString WHATS_NEW = QStringLiteral("WhatsNewView");
    // Screens requested by their class only.
    static inline const QString LOG_IN_USER = QStringLiteral("LogInUserView");
    static inline const QString SEARCH = QStringLiteral("SearchView");
    static inline const QString OFFLINE = QStringLiteral("OfflineView");
    static inline const QString ADD_QUIZ = QStringLiteral("AddQuizView");
    static inline const QString NOT_YET_IMPLEMENTED = QStringLiteral("NotYetImplementedView");

    // Registers a screen class under its class name (without namespace).
    static void registerView(const QMetaObject* view);
    template <typename T>
    static void add() { registerView(&T::staticMetaObject); }
    // The registered class of that name; null when none is.
    static const QMetaObject* metaObject(const QString& viewClass);
    static QString nameOf(const QMetaObject* view);

    // The screen of a learning mode (0 to 6); throws std::out_of_range for other numbers.
    static QString getViewForMode(int mode);
    // The registry name of a learning screen; throws std::invalid_argument "unknown view: X"
    // for any other class.
    static QString getViewNameForClass(const QString& viewClass);
    // The screen of a registry name ("QUIZ_CHOOSE"); empty when the registry has no such name.
    static QString getViewForPage(const QString& name);
};

} // namespace app

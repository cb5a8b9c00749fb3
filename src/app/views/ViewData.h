#pragma once

#include "app/learning/QuizViewData.h"
#include "app/learning/RoundSummaryViewData.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

namespace app {

// The data of the what's-new screen: where the application goes once it is closed.
class WhatsNewViewData {
public:
    QString followingView() const { return m_followingView; }
    QVariant followingViewData() const { return m_followingViewData; }
    WhatsNewViewData& navigateTo(const QString& view) {
        m_followingView = view;
        return *this;
    }
    WhatsNewViewData& usingData(const QVariant& data) {
        m_followingViewData = data;
        return *this;
    }

private:
    QString m_followingView;
    QVariant m_followingViewData;
};

// Factories of the data screens hand one another. Each object is shared (the screens that take it
// and the one that made it see one object) and travels in a QVariant as std::shared_ptr<T>.
struct ViewData {
    static std::shared_ptr<WhatsNewViewData> forWhatsNew();
    // A learning session whose repeat-round threshold is the setting "repeatRoundThreshold", 20
    // when it is unset or 0.
    static std::shared_ptr<QuizViewData> forQuiz();
    // The round summary of the session.
    static std::shared_ptr<RoundSummaryViewData> forRoundSummary(std::shared_ptr<QuizViewData> quizData);

    template <typename T>
    static QVariant wrap(std::shared_ptr<T> data) { return QVariant::fromValue(std::move(data)); }
};

// The navigation data of a screen, or none when it holds none of that type.
template <typename T>
std::shared_ptr<T> viewDataAs(const QVariant& data) {
    return data.canConvert<std::shared_ptr<T>>() ? data.value<std::shared_ptr<T>>() : nullptr;
}

} // namespace app

Q_DECLARE_METATYPE(std::shared_ptr<app::WhatsNewViewData>)

#pragma once

#include "app/comps/EmptyAwareList.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/ViewData.h"
#include "app/views/browse/BrowseTitle.h"
#include "client/model/Set.h"
#include "platform/logging/Logger.h"

#include <memory>
#include <optional>
#include <vector>

namespace app {

class SetInFolderItemRenderer;
class QuarnIconItemRenderer;

// The base of the lesson lists: the title (with the offline marker), the list filled from the
// navigation data (lessons handed over, or a load command sent afresh on every filling), the
// offline filter, refilling on every change of the network, and the start of a lesson's session.
class BrowseSetsAbstractView : public MiraboViewBase {
    Q_OBJECT
public:
    explicit BrowseSetsAbstractView(QWidget* parent = nullptr);
    ~BrowseSetsAbstractView() override;

    std::shared_ptr<BrowseSetsViewData> viewData() const { return viewDataAs<BrowseSetsViewData>(data()); }
    EmptyAwareList& list() { return *m_list; }
    BrowseTitle& viewTitle() { return *m_title; }
    // The lessons the list shows now (none while it shows its empty row or was never filled).
    QList<client::Set> shownSets() const { return m_shown; }
    // Whether a filling has given the list its lessons (or its empty row) yet.
    bool filled() const { return m_filled; }

    // Loads the lesson with its flashcards and starts its session.
    void learnFromSet(quint32 lessonId);

    // The lessons of a result event: a page of a list result, or a folder's lessons.
    static std::optional<QList<client::Set>> setsFromEvent(platform::Event& event);

protected:
    void activated() override;
    void deactivated() override;

    // The row kind of the list, set on every activation.
    virtual void setUpRows() = 0;
    // A row was tapped (it is selected).
    virtual void selectionChanged(int row) = 0;
    virtual void afterFill() {}
    virtual void listenWhileActive(std::vector<platform::ListenerHandle>&) {}

    void updateView();
    void fill(const QList<client::Set>& sets);
    bool fromTutorial() const;

    platform::LoggerPtr m_log;

private:
    BrowseTitle* m_title;
    EmptyAwareList* m_list;
    QList<client::Set> m_shown;
    bool m_filled = false;
    std::vector<platform::ListenerHandle> m_whileActive;
    QMetaObject::Connection m_tapped;
};

// The lessons of one folder or course, with a learn button per row. It scrolls back to the lesson
// picked last in this list, and opens a lesson of the learner's own folder in the lesson editor
// while online.
class BrowseSetsShortView : public BrowseSetsAbstractView {
    Q_OBJECT
public:
    Q_INVOKABLE explicit BrowseSetsShortView(QWidget* parent = nullptr);
    ~BrowseSetsShortView() override;

    int scrollTarget() const { return m_scrollTarget; }

protected:
    void setUpRows() override;
    void selectionChanged(int row) override;
    void afterFill() override;
    void listenWhileActive(std::vector<platform::ListenerHandle>& handles) override;

private:
    void onLesson(const client::Set& lesson);
    std::unique_ptr<SetInFolderItemRenderer> m_rows;
    int m_scrollTarget = 0;
};

// The lessons a search found, with their flashcard count, author and a badge for lessons of a
// course. A tap starts the lesson's session.
class BrowseSetsFullView : public BrowseSetsAbstractView {
    Q_OBJECT
public:
    Q_INVOKABLE explicit BrowseSetsFullView(QWidget* parent = nullptr);
    ~BrowseSetsFullView() override;

    // The details line of a lesson's row: count, plural ending, author.
    static QString detailsOf(const client::Set& lesson);

protected:
    void setUpRows() override;
    void selectionChanged(int row) override;

private:
    std::unique_ptr<QuarnIconItemRenderer> m_rows;
};

} // namespace app

#pragma once

#include "app/comps/EmptyAwareList.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/browse/BrowseTitle.h"
#include "app/views/browse/FolderItemRenderer.h"
#include "client/model/Folder.h"
#include "client/model/Package.h"
#include "platform/logging/Logger.h"
#include "platform/ui/Group.h"
#include "platform/ui/Label.h"

#include <QMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {

class QuarnIconItemRenderer;
class CourseItemRenderer;

// The Learn screen: the learner's folders with today's counts. From a folder the learner starts
// the day's session or opens its lessons. It reloads after flushing the answer queue whenever it
// comes back, on every change of the network and when the application asks; offline it shows
// what the response cache holds. It scrolls back to the folder opened last, remembers the
// own-lessons folder, marks guests and the offline state in its title, tells guests what an
// account is for, and shows or hides the application's action-bar buttons.
class BrowseFoldersView : public MiraboViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit BrowseFoldersView(QWidget* parent = nullptr);
    ~BrowseFoldersView() override;

    // Reloads the folders and renews the title.
    void update();

    // The application's action-bar buttons ("backButton", "menuButton", "coursesView",
    // "coursesViewIos", "addButton"): the screen says which show; the application applies it.
    using ActionButtons = std::function<void(const QString& button, bool visible)>;
    static void setActionButtons(ActionButtons apply);

    // Whether the edition offers signed-in learners a course proposal (BrandProperties::SHOW_PROPOSAL
    // unless set here; the screens of another edition are tried out through it).
    static bool proposalEdition();
    static void setProposalEdition(std::optional<bool> shown);

    // What the screen shows, for tests and the tour.
    EmptyAwareList& list() { return *m_list; }
    BrowseTitle& viewTitle() { return *m_title; }
    FolderItemRenderer& rows() { return *m_rows; }
    QWidget& proposalContainer() { return *m_proposalContainer; }
    EmptyAwareList& packageProposals() { return *m_proposals; }
    QList<client::Folder> shownFolders() const { return m_shown; }
    QString proposalHeading() const { return m_proposalLabel->text(); }
    // The courses the panel proposes (none while it shows the guest panel or nothing).
    QList<client::Package> proposedCourses() const { return m_proposed; }
    bool filled() const { return m_filled; }
    int scrollTarget() const { return m_scrollTarget; }
    std::optional<client::Folder> selectedFolder() const { return m_selected; }
    // The buttons as the screen last set them.
    const QMap<QString, bool>& actionButtonState() const { return m_buttons; }

protected:
    void activated() override;
    void deactivated() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void added();
    void callGetFolders();
    void requestFolders();
    void showFolders(const QList<client::Folder>& folders);
    void scrollBack();
    void updateTitle();
    void updateIcons(bool showing);
    void updatePanel();
    void showGuestPanel();
    void loadProposal();
    void showProposal(const QList<client::Package>& courses);
    void openProposal();
    void fitPanel();
    void learnFolder(const client::Folder& folder);
    void listFolderSets(const client::Folder& folder);
    void tappedWhileEmpty();

    platform::LoggerPtr m_log;
    BrowseTitle* m_title;
    platform::ui::Group* m_proposalContainer;
    platform::ui::Label* m_proposalLabel;
    EmptyAwareList* m_proposals;
    EmptyAwareList* m_list;
    std::unique_ptr<FolderItemRenderer> m_rows;
    std::unique_ptr<QuarnIconItemRenderer> m_proposalRows;
    std::unique_ptr<CourseItemRenderer> m_courseRows;
    QList<client::Package> m_proposed;
    QList<client::Folder> m_shown;
    std::optional<client::Folder> m_selected;
    int m_scrollTarget = 0;
    bool m_filled = false;
    bool m_refresh = false;
    bool m_added = false;
    QMap<QString, bool> m_buttons;
    std::vector<platform::ListenerHandle> m_whileActive;
    QMetaObject::Connection m_panelTaps;
};

} // namespace app

#pragma once

#include "app/comps/renderer/LearnItemRenderer.h"
#include "client/model/Folder.h"
#include "platform/logging/Logger.h"

#include <QHash>

namespace app {

// What a folder row shows, decided without painting.
struct FolderRowRules {
    // 1 for a folder without flashcards, else the part in learning.
    static double progress(const client::Folder& folder);
    // "25% z 120": the same words in every language.
    static QString progressText(const client::Folder& folder);
    // The counts line: due repetitions + new ones, "done", nothing, or the offline text.
    struct Counts {
        QString text;
        bool learnLabel = true;
        bool learnPicture = true;
    };
    static Counts counts(const client::Folder& folder, bool learnActive);
};

// The row of one folder on the Learn screen: picture, name, a small progress bar with its
// percentage, and the learn button with today's counts. A tap on the learn button's zone asks to
// learn the folder's flashcards of the day ("studyButtonFolder"), one elsewhere to open its
// lessons ("listFolderSets"). Offline it shows which of the two the cache can still serve.
class FolderItemRenderer : public LearnItemRenderer {
    Q_OBJECT
public:
    explicit FolderItemRenderer(QObject* parent = nullptr);

    // The folder of an item; none (logged) for an item of another kind.
    std::optional<client::Folder> folderOf(const QVariant& item) const;

    struct Availability {
        bool learn = true; // the flashcards of the day can be served
        bool lessons = true; // the lesson list can be opened
    };
    // Online everything; offline what the user's response cache holds. Kept per folder until
    // forgetAvailability(), so that painting does not read the cache again.
    Availability availability(const client::Folder& folder) const;
    void forgetAvailability() const { m_availability.clear(); }

    Parts partsOf(const QVariant& item) const override;
    QImage decoratorFor(const QVariant& item) const override;
    void tap(const QVariant& item, QSize size, QPoint at, platform::EventDispatcher& target) override;

private:
    mutable QHash<quint32, Availability> m_availability;
    mutable bool m_availabilityOnline = true;
    platform::LoggerPtr m_log;
};

} // namespace app

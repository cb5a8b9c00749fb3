#pragma once

#include "app/views/MiraboViewBase.h"
#include "app/views/ViewData.h"
#include "app/views/edit/EditParts.h"

#include <optional>

namespace platform::ui {
class Button;
class Label;
} // namespace platform::ui

namespace app {

class DraggableIconItemRenderer;
class EmptyAwareList;
class SpeechButton;

// The flashcards of one own lesson, loaded afresh whenever the screen becomes active: reordered by
// dragging, added by typing or dictation, opened for editing, learned.
class ListSetView : public MiraboViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit ListSetView(QWidget* parent = nullptr);
    ~ListSetView() override;

    QVariant createReturnObject() override;

    // The parts, for tests and the tour.
    platform::ui::Label* label() const { return m_label; }
    EmptyAwareList* itemsGroup() const { return m_list; }
    SpeechButton* button() const { return m_button; }
    platform::ui::Button* learnButton() const { return m_learnButton; }
    const std::optional<client::SetWithDetails>& setWithDetails() const { return m_setWithDetails; }
    // The flashcard ids in the order the rows show them.
    QList<quint32> rowIds() const;

protected:
    void activated() override;

private:
    void reload();
    void onRowsRemoved(int first);
    void onRowsInserted(int first);
    void sendOrder(int loc);
    void restoreOrder(const QVariantList& rows);
    void onAdd();
    void openForm(const std::optional<client::Flashcard>& flashcard);
    void onDictated(const QString& text);
    void learn();
    client::Set lesson() const;

    std::shared_ptr<AddSetViewData> m_data;
    std::optional<client::SetWithDetails> m_setWithDetails;
    int m_index = 0;
    // The rows before the last move and the command that told the service about it.
    QVariantList m_rowsBeforeMove;
    QVariantList m_rowsBeforeLastSent;
    quint64 m_moves = 0;
    bool m_restoring = false;

    platform::ui::Label* m_label = nullptr;
    EmptyAwareList* m_list = nullptr;
    SpeechButton* m_button = nullptr;
    platform::ui::Button* m_learnButton = nullptr;
    std::unique_ptr<DraggableIconItemRenderer> m_renderer;
    edit::NativeDialog m_dialog;
};

} // namespace app

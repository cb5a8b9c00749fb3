#pragma once

#include "client/api/call/AbstractGetList.h"

// One lesson with its details and comments, and the tag categories.

namespace client {

// A lesson with its flashcards, one answer per flashcard and one address per picture side.
// imageSize may name two sizes joined by "," (list size first).
class GetSetWithDetails final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 id READ id WRITE setId)
    Q_PROPERTY(QString imageSize READ imageSize WRITE setImageSize)
public:
    Q_INVOKABLE GetSetWithDetails() : GetSetWithDetails(0) {}
    explicit GetSetWithDetails(quint32 id, QString imageSize = {});

    quint32 id() const { return m_id; }
    void setId(quint32 id) { m_id = id; }
    QString imageSize() const { return m_imageSize; }
    void setImageSize(const QString& imageSize) { m_imageSize = imageSize; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_id;
    QString m_imageSize;
};

class GetSetComments final : public AbstractGetList {
    Q_OBJECT
    Q_PROPERTY(quint32 id READ id WRITE setId)
public:
    Q_INVOKABLE GetSetComments() : GetSetComments(0) {}
    explicit GetSetComments(quint32 id, quint32 limit = 0, quint32 offset = 0);

    quint32 id() const { return m_id; }
    void setId(quint32 id) { m_id = id; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_id;
};

class AddSetComment final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 setId READ setId WRITE setSetId)
    Q_PROPERTY(QString comment READ comment WRITE setComment)
public:
    Q_INVOKABLE AddSetComment() : AddSetComment(0) {}
    explicit AddSetComment(quint32 setId, QString comment = {});

    quint32 setId() const { return m_setId; }
    void setSetId(quint32 setId) { m_setId = setId; }
    QString comment() const { return m_comment; }
    void setComment(const QString& comment) { m_comment = comment; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_setId;
    QString m_comment;
};

// The tag categories; the reply, a bare list, is read as the value of "categories".
class GetCategories final : public JsonCommand {
    Q_OBJECT
public:
    Q_INVOKABLE GetCategories();

    // The text wrapped as the reply is before decoding: {"categories":text}.
    static QString encapsulate(const QString& text);

protected:
    void doCall(MiraboApi& api) override;
};

} // namespace client

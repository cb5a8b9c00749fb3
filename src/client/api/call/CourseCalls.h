/*
 * Declares course commands that can be created without arguments through their meta-objects and
 * then filled through properties, or built in one step with the full constructor. Either way
 * doCall uses the values held when it runs, so a setter has an effect only before that.
 */
#pragma once

#include "client/api/call/AbstractGetList.h"

// Courses: the list, one course with its details, proposals and enrolment.

namespace client {

// A page of courses; all asks for every course, not only those the learner may join.
class GetPackages final : public AbstractGetList {
    Q_OBJECT
    Q_PROPERTY(bool all READ all WRITE setAll)
    Q_PROPERTY(QString imageSize READ imageSize WRITE setImageSize)
public:
    // The 0 is the limit, meaning no limit of the client's own; it also selects the constructor
    // below, which supplies the remaining defaults.
    Q_INVOKABLE GetPackages() : GetPackages(0) {}
    explicit GetPackages(quint32 limit, quint32 offset = 0, QString imageSize = QStringLiteral("180"),
                         bool all = false);

    bool all() const { return m_all; }
    void setAll(bool all) { m_all = all; }
    QString imageSize() const { return m_imageSize; }
    void setImageSize(const QString& imageSize) { m_imageSize = imageSize; }

protected:
    void doCall(MiraboApi& api) override;

private:
    // Kept as text and handed to the API unchanged; nothing in this class reads it as a number.
    QString m_imageSize;
    bool m_all;
};

// One course with its details, chosen by id. Its default image size is "360", where the course
// lists use "180".
class GetPackageWithDetails final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 id READ id WRITE setId)
    Q_PROPERTY(QString imageSize READ imageSize WRITE setImageSize)
public:
    // The 0 only fills the place of the id, so setId() has to follow before the command is run.
    Q_INVOKABLE GetPackageWithDetails() : GetPackageWithDetails(0) {}
    explicit GetPackageWithDetails(quint32 id, QString imageSize = QStringLiteral("360"));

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

// Courses proposed to the learner (by default the first one).
class GetPackageProposals final : public AbstractGetList {
    Q_OBJECT
    Q_PROPERTY(QString imageSize READ imageSize WRITE setImageSize)
public:
    // The 1 is the limit, not an id; setLimit() of the base raises it when more proposals are
    // wanted.
    Q_INVOKABLE GetPackageProposals() : GetPackageProposals(1) {}
    explicit GetPackageProposals(quint32 limit, quint32 offset = 0, QString imageSize = QStringLiteral("180"));

    QString imageSize() const { return m_imageSize; }
    void setImageSize(const QString& imageSize) { m_imageSize = imageSize; }

protected:
    void doCall(MiraboApi& api) override;

private:
    QString m_imageSize;
};

// Enrols the learner in the course packageId and reports the outcome with an EnrolForPackageEvent.
class EnrolForPackage final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 packageId READ packageId WRITE setPackageId)
public:
    // As with the other calls by id, 0 is a starting value that setPackageId() replaces before the
    // call.
    Q_INVOKABLE EnrolForPackage() : EnrolForPackage(0) {}
    explicit EnrolForPackage(quint32 packageId);

    quint32 packageId() const { return m_packageId; }
    void setPackageId(quint32 packageId) { m_packageId = packageId; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_packageId;
};

} // namespace client

/*
 * Declares the commands for listing, reading, creating, changing, reordering and deleting folders,
 * and for listing, adding and removing the lessons in them. A command is a bag of parameters: the
 * constructor or the property setters fill it, and the protected doCall override receives the
 * MiraboApi once the call is sent, so setters have to run before that. The invokable constructors
 * without arguments let the meta-object system create a command by class and fill it through its
 * properties. GetFolders builds on AbstractGetList for its limit and offset; the other commands
 * derive from JsonCommand directly.
 */
#pragma once

#include "client/api/call/AbstractGetList.h"

#include <QVariantList>

// The learner's folders and the lessons in them.

namespace client {

// The folders of the Learn screen. isLoggedIn picks the operation when the call is sent: the
// signed-in form, or the guest form that needs no token.
class GetFolders final : public AbstractGetList {
    Q_OBJECT
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn WRITE setIsLoggedIn)
    Q_PROPERTY(QString imageSize READ imageSize WRITE setImageSize)
public:
    // Starts in the guest form: the delegation passes false, and the defaults below give limit 0,
    // offset 0, event type "getFolders" and image size "128". A signed-in caller has to set
    // isLoggedIn before sending.
    Q_INVOKABLE GetFolders() : GetFolders(false) {}
    // resultEventType has no property in this class, so a caller who wants another event type has
    // to use this constructor.
    explicit GetFolders(bool isLoggedIn, quint32 limit = 0, quint32 offset = 0,
                        QString resultEventType = QStringLiteral("getFolders"),
                        QString imageSize = QStringLiteral("128"));

    bool isLoggedIn() const { return m_isLoggedIn; }
    // The properties here have no NOTIFY signal, so a change is not announced and a QML binding on
    // one does not update.
    void setIsLoggedIn(bool isLoggedIn) { m_isLoggedIn = isLoggedIn; }
    QString imageSize() const { return m_imageSize; }
    void setImageSize(const QString& imageSize) { m_imageSize = imageSize; }

protected:
    void doCall(MiraboApi& api) override;

private:
    bool m_isLoggedIn;
    QString m_imageSize;
};

// Unlike GetFolders this takes no limit or offset, as it asks about a single folder.
class GetFolderDetails final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 folderId READ folderId WRITE setFolderId)
public:
    // The id stays 0 until setFolderId is called, so a command created without arguments needs its
    // id before it is sent.
    Q_INVOKABLE GetFolderDetails() : GetFolderDetails(0) {}
    explicit GetFolderDetails(quint32 folderId);

    quint32 folderId() const { return m_folderId; }
    void setFolderId(quint32 folderId) { m_folderId = folderId; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_folderId;
};

class AddFolder final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString description READ description WRITE setDescription)
public:
    Q_INVOKABLE AddFolder() : AddFolder(QString()) {}
    // AddFolder("Verbs") is enough to create a command; the description is then an empty string.
    explicit AddFolder(QString name, QString description = {});

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString description() const { return m_description; }
    void setDescription(const QString& description) { m_description = description; }

protected:
    void doCall(MiraboApi& api) override;

private:
    QString m_name;
    QString m_description;
};

// The id selects the folder and the two texts are its new values. No flag records which text was
// set: after UpdateFolder(7, "Verbs") the description is simply an empty string, the same as one
// cleared on purpose. Set both texts when only one changes and the other is to be kept.
class UpdateFolder final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 folderId READ folderId WRITE setFolderId)
    Q_PROPERTY(QString folderName READ folderName WRITE setFolderName)
    Q_PROPERTY(QString folderDescr READ folderDescr WRITE setFolderDescr)
public:
    Q_INVOKABLE UpdateFolder() : UpdateFolder(0) {}
    explicit UpdateFolder(quint32 folderId, QString folderName = {}, QString folderDescr = {});

    quint32 folderId() const { return m_folderId; }
    void setFolderId(quint32 folderId) { m_folderId = folderId; }
    QString folderName() const { return m_folderName; }
    void setFolderName(const QString& folderName) { m_folderName = folderName; }
    QString folderDescr() const { return m_folderDescr; }
    void setFolderDescr(const QString& folderDescr) { m_folderDescr = folderDescr; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_folderId;
    QString m_folderName;
    QString m_folderDescr;
};

// Carries nothing but the id, so any confirmation by the user has to happen before the command is
// sent.
class DeleteFolder final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 folderId READ folderId WRITE setFolderId)
public:
    Q_INVOKABLE DeleteFolder() : DeleteFolder(0) {}
    explicit DeleteFolder(quint32 folderId);

    quint32 folderId() const { return m_folderId; }
    void setFolderId(quint32 folderId) { m_folderId = folderId; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_folderId;
};

// The folder ids in their new order.
class UpdateFoldersOrder final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(QVariantList order READ order WRITE setOrder)
public:
    Q_INVOKABLE UpdateFoldersOrder() : UpdateFoldersOrder(QVariantList()) {}
    explicit UpdateFoldersOrder(QVariantList order);

    // Returns a copy. Appending to it leaves the command as it was; the changed list has to go
    // back through setOrder.
    QVariantList order() const { return m_order; }
    // Replaces the whole list and does not merge. The elements are QVariants, and their types are
    // not checked here.
    void setOrder(const QVariantList& order) { m_order = order; }

protected:
    void doCall(MiraboApi& api) override;

private:
    QVariantList m_order;
};

// The lessons of one folder; isLoggedIn picks the signed-in or the guest operation when sent.
class GetSetsInFolder final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 folderId READ folderId WRITE setFolderId)
    Q_PROPERTY(bool isLoggedIn READ isLoggedIn WRITE setIsLoggedIn)
    Q_PROPERTY(QString imageSize READ imageSize WRITE setImageSize)
public:
    // Starts in the signed-in form, because isLoggedIn defaults to true below. GetFolders starts
    // with false, so code that handles both should set the flag on each.
    Q_INVOKABLE GetSetsInFolder() : GetSetsInFolder(0) {}
    explicit GetSetsInFolder(quint32 folderId, bool isLoggedIn = true, QString imageSize = QStringLiteral("180"));

    quint32 folderId() const { return m_folderId; }
    void setFolderId(quint32 folderId) { m_folderId = folderId; }
    bool isLoggedIn() const { return m_isLoggedIn; }
    void setIsLoggedIn(bool isLoggedIn) { m_isLoggedIn = isLoggedIn; }
    QString imageSize() const { return m_imageSize; }
    void setImageSize(const QString& imageSize) { m_imageSize = imageSize; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_folderId;
    bool m_isLoggedIn;
    QString m_imageSize;
};

// Links a lesson to a folder by their two ids.
class AddSetToFolder final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 setId READ setId WRITE setSetId)
    Q_PROPERTY(quint32 folderId READ folderId WRITE setFolderId)
public:
    Q_INVOKABLE AddSetToFolder() : AddSetToFolder(0) {}
    // The folder comes first, although setId is the first property: AddSetToFolder(3, 15) means
    // lesson 15 in folder 3. Both are quint32, so the compiler accepts swapped arguments without a
    // word.
    explicit AddSetToFolder(quint32 folderId, quint32 setId = 0);

    quint32 setId() const { return m_setId; }
    void setSetId(quint32 setId) { m_setId = setId; }
    quint32 folderId() const { return m_folderId; }
    void setFolderId(quint32 folderId) { m_folderId = folderId; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_folderId;
    quint32 m_setId;
};

class DeleteSetFromFolder final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 folderId READ folderId WRITE setFolderId)
    Q_PROPERTY(quint32 setId READ setId WRITE setSetId)
public:
    Q_INVOKABLE DeleteSetFromFolder() : DeleteSetFromFolder(0) {}
    // Same argument order as AddSetToFolder, so the pair that added a lesson also removes it.
    explicit DeleteSetFromFolder(quint32 folderId, quint32 setId = 0);

    quint32 folderId() const { return m_folderId; }
    void setFolderId(quint32 folderId) { m_folderId = folderId; }
    quint32 setId() const { return m_setId; }
    void setSetId(quint32 setId) { m_setId = setId; }

protected:
    void doCall(MiraboApi& api) override;

private:
    quint32 m_folderId;
    quint32 m_setId;
};

} // namespace client

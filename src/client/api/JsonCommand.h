#pragma once

#include "client/api/QuarnCommand.h"

#include <QMetaType>
#include <QString>

#include <memory>

namespace client {

class IReviver;
class ITransformer;

// The base of every call whose reply is JSON: the reply is decoded into resultDataType (through
// the transformer and the reviver, when the call has them) and delivered in the call's result
// event. Call classes override only doCall.
//
// resultDataType is a record of the data model, EmptyObject for operations without content, or
// QVariant for a reply kept as parsed. A reply that is a JSON list gives a list of records.
class JsonCommand : public QuarnCommand {
    Q_OBJECT
    // The data class by its full name ("client::Folders"): part of the command's identity.
    Q_PROPERTY(QString resultDataType READ resultDataTypeName)
public:
    ~JsonCommand() override;

    QMetaType resultDataType() const { return m_resultDataType; }
    QString resultDataTypeName() const;

protected:
    JsonCommand(QMetaType resultDataType, const ResultEventClass& resultEvent,
                std::shared_ptr<const IReviver> reviver = {}, std::shared_ptr<const ITransformer> transformer = {},
                QString resultEventType = {});

private:
    QMetaType m_resultDataType;
};

} // namespace client

/*
 * Equips a JSON call with its decoder: the constructor builds a JsonResponder from the data type,
 * the event class and the optional helpers, then installs it in the base command.
 */
#include "client/api/JsonCommand.h"

#include "client/api/internal/http/JsonResponder.h"

namespace client {

JsonCommand::JsonCommand(QMetaType resultDataType, const ResultEventClass& resultEvent,
                         std::shared_ptr<const IReviver> reviver, std::shared_ptr<const ITransformer> transformer,
                         QString resultEventType)
    : QuarnCommand(resultEvent, resultEventType), m_resultDataType(resultDataType) {
    // The base holds its own copy of resultEventType, so it can be moved from here.
    setResponder(std::make_shared<JsonResponder>(resultEvent, std::move(resultEventType), resultDataType,
                                                 std::move(reviver), std::move(transformer)));
}

JsonCommand::~JsonCommand() = default;

QString JsonCommand::resultDataTypeName() const { return QString::fromLatin1(m_resultDataType.name()); }

} // namespace client

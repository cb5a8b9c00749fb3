#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace client {

// Judgements of an answer.
struct LearnAnswer {
    static constexpr quint32 CORRECT = 1;
    static constexpr quint32 WRONG = 0;
};

// The mode codes sent with answers.
struct LearnMode {
    static inline const QString CHOOSE = QStringLiteral("CHOOSE");
    static inline const QString LOOKING = QStringLiteral("LOOKIN");
    static inline const QString TEXT = QStringLiteral("TEXT");
    static inline const QString TRUE_OR_FALSE = QStringLiteral("T_OR_F"); // no mode sends it
    static inline const QString IFKNOWN = QStringLiteral("IFKNOW");
    static inline const QString COPY = QStringLiteral("COPY");
};

// One answer of the learner to one flashcard. time and payload are derived on every read, so a
// stored answer always goes out with the same payload.
struct FlashcardAnswer {
    Q_GADGET
    Q_PROPERTY(quint32 id MEMBER id)
    Q_PROPERTY(quint32 note MEMBER note)
    Q_PROPERTY(QString mode MEMBER mode)
    Q_PROPERTY(quint32 thinking MEMBER thinking)
    Q_PROPERTY(QDateTime timeDate MEMBER timeDate)
    Q_PROPERTY(double time READ time)
    Q_PROPERTY(QString payload READ payload)
public:
    // An absent timeDate is the moment of construction.
    explicit FlashcardAnswer(quint32 id = 0, quint32 note = 0, QString mode = {}, quint32 thinking = 0,
                             QDateTime timeDate = {});

    quint32 id = 0;       // the flashcard
    quint32 note = 0;     // a LearnAnswer code
    QString mode;         // a LearnMode code
    quint32 thinking = 0; // milliseconds
    QDateTime timeDate;   // when the answer was given

    // Unix time in whole seconds, half a second rounding up.
    double time() const;
    // "{id}_{time}": names the answer in the service's batch reply.
    QString payload() const;

    // The keys of one answer in the batch request, in their order.
    static const QStringList& properties();

    // Moves timeDate on by whole seconds until the payload differs from that of every answer in
    // queued. Answers to one flashcard within one second would otherwise share a payload, and one
    // acknowledgement would name both.
    void makePayloadUnique(const QList<FlashcardAnswer>& queued);

    bool operator==(const FlashcardAnswer&) const = default;
};

} // namespace client

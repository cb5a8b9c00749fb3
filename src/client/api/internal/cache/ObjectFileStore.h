#pragma once

#include <QString>
#include <QVariant>

namespace client {

class IMarshaller;
class GenericObjectMarshaller;
class ImageDataMarshaller;

// Whole-file records: one object per file, written atomically (a crash or a full disk leaves the
// old file or none, never a torn one) and readable only by the owner. The bytes of the 20 files
// written last are also kept in memory and read from there while the file exists, unless a file
// is larger than kMaxMemoryCopyBytes (a big picture would hold its size for nothing).
//
// Failures are logged and swallowed: a file that cannot be read, or whose record is damaged or
// followed by stray bytes, loads as none; a failed store leaves the old file.
class ObjectFileStore {
public:
    ObjectFileStore() = delete;

    static const GenericObjectMarshaller& genericObjectMarshaller();
    static const ImageDataMarshaller& imageDataMarshaller();

    // None when the file does not exist; a new object at every load.
    static QVariant load(const QString& filePath, const IMarshaller& unmarshaller);
    static QVariant load(const QString& filePath);
    // Writes the object as the whole file, making missing folders. False when nothing was written.
    static bool store(const QVariant& object, const QString& filePath, const IMarshaller& marshaller);
    static bool store(const QVariant& object, const QString& filePath);
    // Writes bytes a marshaller made as the whole file.
    static bool storeBytes(const QByteArray& bytes, const QString& filePath);
    // Drops the memory copy of one file (another writer is about to replace it).
    static void forget(const QString& filePath);

    static constexpr int kMemoryCopies = 20;
    static constexpr qsizetype kMaxMemoryCopyBytes = 2 * 1024 * 1024;
    // Drops every memory copy (tests that change files behind the store's back).
    static void forgetMemoryCopies();
};

} // namespace client

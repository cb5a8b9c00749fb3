#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

// A folder whose writes fail at the operating system while it is "full", and work again once
// space is back:
// - Tmpfs: a small tmpfs of its own (when the test may mount, as root), filled to its last page by
//   a filler file; space comes back when the filler goes.
// - FileSizeLimit: the process's file size limit (RLIMIT_FSIZE) put to 0 with SIGXFSZ ignored, so
//   that no file grows and every write fails with EFBIG; space comes back with the old limit.
// A Tmpfs that cannot be mounted falls back to FileSizeLimit, so the test never skips.
class FullStorage {
public:
    enum class Kind { Tmpfs, FileSizeLimit };

    explicit FullStorage(Kind wanted) : m_kind(wanted) {
        m_path = m_dir.path();
        if (m_kind == Kind::Tmpfs) {
            if (::geteuid() == 0 && ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                                            "size=2m,mode=0700") == 0)
                m_mounted = true;
            else
                m_kind = Kind::FileSizeLimit;
        }
    }
    ~FullStorage() {
        free();
        if (m_mounted) {
            // Whatever is left goes with the mount.
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
        }
    }
    FullStorage(const FullStorage&) = delete;
    FullStorage& operator=(const FullStorage&) = delete;

    Kind kind() const { return m_kind; }
    QString path() const { return m_path; }
    bool isValid() const { return m_dir.isValid(); }

    // From now on no write gets its bytes to the storage.
    bool fill() {
        if (m_full)
            return true;
        if (m_kind == Kind::Tmpfs) {
            const QByteArray filler = QFile::encodeName(m_path + QStringLiteral("/filler"));
            const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0)
                return false;
            const QByteArray block(4096, 'x');
            while (::write(fd, block.constData(), size_t(block.size())) > 0) {
            }
            while (::write(fd, "x", 1) > 0) {
            }
            ::close(fd);
        } else {
            ::signal(SIGXFSZ, SIG_IGN);
            if (::getrlimit(RLIMIT_FSIZE, &m_limit) != 0)
                return false;
            rlimit none = m_limit;
            none.rlim_cur = 0;
            if (::setrlimit(RLIMIT_FSIZE, &none) != 0)
                return false;
        }
        m_full = true;
        return true;
    }

    void free() {
        if (!m_full)
            return;
        if (m_kind == Kind::Tmpfs)
            QFile::remove(m_path + QStringLiteral("/filler"));
        else
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
        m_full = false;
    }

    // The files of the folder and below, less the filler: a failed write must add none (no
    // temporary, no cut-short file). Folders are not counted: a tmpfs makes them without space.
    QStringList entries() const {
        QStringList all;
        QDir base(m_path);
        std::function<void(const QString&)> walk = [&](const QString& dir) {
            for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
                const QString relative = base.relativeFilePath(info.absoluteFilePath());
                if (relative == QStringLiteral("filler"))
                    continue;
                if (info.isDir())
                    walk(info.absoluteFilePath());
                else
                    all << relative;
            }
        };
        walk(m_path);
        all.sort();
        return all;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    Kind m_kind;
    bool m_mounted = false;
    bool m_full = false;
    rlimit m_limit{};
};

} // namespace testsupport

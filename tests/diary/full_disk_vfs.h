/*
 * Stands between SQLite and its default file layer to refuse writes on demand. The constructor
 * registers a copy of the real layer with its own open(), which puts a small shim before each real
 * file; SQLite then calls the functions in s_methods, and they forward to the real file. SQLite's
 * callbacks get no FullDisk, so the real layer and the switch are static: keep one FullDisk at a
 * time, and close the connections opened through it before it goes.
 */
#pragma once

#include <sqlite3.h>

#include <cerrno>
#include <stdexcept>

// Makes SQLite's files behave as on a full disk, for any user and without mounting anything:
// while a FullDisk lives, the default file layer of SQLite is one that passes every call to the
// system's, except that, once full() is on, writing a file or growing the shared memory beside a
// store fails with ENOSPC as the system's would. Files opened before keep working through it.
class FullDisk {
  public:
    // Copying the real layer keeps its other functions and its data pointer. SQLite allocates
    // szOsFile bytes for each file, so the size must cover the shim and the real file behind it.
    FullDisk() {
        m_real = sqlite3_vfs_find(nullptr);
        if (m_real == nullptr)
            throw std::runtime_error("SQLite has no file layer");
        s_real = m_real;
        m_vfs = *m_real;
        m_vfs.zName = "zarnik-full-disk";
        m_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + m_real->szOsFile;
        m_vfs.xOpen = &open;
        m_vfs.pNext = nullptr;
        if (sqlite3_vfs_register(&m_vfs, 1) != SQLITE_OK)
            throw std::runtime_error("SQLite took no file layer");
    }
    // The switch is static and would otherwise stay on for the next FullDisk. The real layer is
    // made the default again first, because SQLite picks an arbitrary default when the current one
    // is unregistered.
    ~FullDisk() {
        s_full = false;
        sqlite3_vfs_register(m_real, 1);
        sqlite3_vfs_unregister(&m_vfs);
    }
    // SQLite holds the address of m_vfs, so the object must stay where it was registered.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // From now on writes fail (on) or pass again (off).
    void full(bool on) { s_full = on; }

  private:
    // The base must come first, since SQLite's sqlite3_file pointer is cast to a ShimFile.
    struct ShimFile {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static sqlite3_file* real(sqlite3_file* file) {
        return reinterpret_cast<ShimFile*>(file)->real;
    }

    // Sets errno too, as a failed system call would, for code that asks for the system's reason.
    static int refuse(int code) {
        errno = ENOSPC;
        return code;
    }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* out_flags) {
        auto* shim = reinterpret_cast<ShimFile*>(file);
        // The real file starts right after the shim: at byte 16 of the block where pointers take 8
        // bytes.
        shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
        shim->base.pMethods = nullptr;
        const int code = s_real->xOpen(s_real, name, shim->real, flags, out_flags);
        // SQLite calls xClose whenever pMethods is set, even if opening failed, so the shim has
        // methods exactly when the real file has.
        if (shim->real->pMethods != nullptr)
            shim->base.pMethods = &s_methods;
        return code;
    }

    static int close(sqlite3_file* file) { return real(file)->pMethods->xClose(real(file)); }
    static int read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
        return real(file)->pMethods->xRead(real(file), data, amount, offset);
    }
    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        // Refused before any byte is written, so the file keeps its content.
        if (s_full)
            return refuse(SQLITE_FULL);
        return real(file)->pMethods->xWrite(real(file), data, amount, offset);
    }
    static int truncate(sqlite3_file* file, sqlite3_int64 size) {
        return real(file)->pMethods->xTruncate(real(file), size);
    }
    static int sync(sqlite3_file* file, int flags) {
        return real(file)->pMethods->xSync(real(file), flags);
    }
    static int file_size(sqlite3_file* file, sqlite3_int64* size) {
        return real(file)->pMethods->xFileSize(real(file), size);
    }
    static int lock(sqlite3_file* file, int level) {
        return real(file)->pMethods->xLock(real(file), level);
    }
    static int unlock(sqlite3_file* file, int level) {
        return real(file)->pMethods->xUnlock(real(file), level);
    }
    static int check_reserved_lock(sqlite3_file* file, int* out) {
        return real(file)->pMethods->xCheckReservedLock(real(file), out);
    }
    static int file_control(sqlite3_file* file, int op, void* arg) {
        return real(file)->pMethods->xFileControl(real(file), op, arg);
    }
    static int sector_size(sqlite3_file* file) {
        return real(file)->pMethods->xSectorSize(real(file));
    }
    static int device_characteristics(sqlite3_file* file) {
        return real(file)->pMethods->xDeviceCharacteristics(real(file));
    }
    static int shm_map(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
        // Mapping without extending still passes on a full disk.
        if (s_full && extend != 0)
            return refuse(SQLITE_IOERR_SHMSIZE);
        return real(file)->pMethods->xShmMap(real(file), page, size, extend, out);
    }
    static int shm_lock(sqlite3_file* file, int offset, int n, int flags) {
        return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
    }
    static void shm_barrier(sqlite3_file* file) { real(file)->pMethods->xShmBarrier(real(file)); }
    static int shm_unmap(sqlite3_file* file, int delete_flag) {
        return real(file)->pMethods->xShmUnmap(real(file), delete_flag);
    }
    static int fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
        return real(file)->pMethods->xFetch(real(file), offset, amount, out);
    }
    static int unfetch(sqlite3_file* file, sqlite3_int64 offset, void* data) {
        return real(file)->pMethods->xUnfetch(real(file), offset, data);
    }

    static inline sqlite3_vfs* s_real = nullptr;
    static inline bool s_full = false;
    // Version 3 lets SQLite call the shared memory and fetch functions, so the real file must have
    // them as well.
    static inline const sqlite3_io_methods s_methods = {
        3,
        &close,
        &read,
        &write,
        &truncate,
        &sync,
        &file_size,
        &lock,
        &unlock,
        &check_reserved_lock,
        &file_control,
        &sector_size,
        &device_characteristics,
        &shm_map,
        &shm_lock,
        &shm_barrier,
        &shm_unmap,
        &fetch,
        &unfetch,
    };

    sqlite3_vfs* m_real = nullptr;
    sqlite3_vfs m_vfs{};
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's states in the undo history: what they hold in bytes, their pictures packed and
// unpacked, and the history itself, whose packing runs on a worker thread of its own so that
// no step, undo or redo waits for it.
#include <QObject>
#include <QThreadPool>
#include <vector>

#include "app/history.h"
#include "app/window_snapshot.h"

// Compresses the raster's pixels in place; false when there is nothing to compress. Safe on
// any thread for a state no other thread changes: a state's pixels are shared, never written.
bool packSnapshot(WindowSnapshot& s);
// Puts the raster's pixels back as they were packed; false when the state is not packed or
// its packed pixels do not make a picture of its size (it is left as it was then). With a
// pool, the picture's bands are unpacked side by side on its threads and the caller's.
bool unpackSnapshot(WindowSnapshot& s, QThreadPool* pool = nullptr);
bool snapshotPacked(const WindowSnapshot& s);
// What a set of snapshots holds in bytes, each shared picture and record counted once.
size_t snapshotBytes(const std::vector<const WindowSnapshot*>& all);

class SnapshotHistory final : public History<WindowSnapshot> {
public:
    SnapshotHistory();
    ~SnapshotHistory() override;
    // No state is being turned and none waits for it: the history holds its forms.
    bool idle() const { return !lanes_[0].running && !lanes_[1].running && !nextJob(); }
    // Makes a state the history gave back whole, if the worker has not yet; the packed form
    // is kept a while, so that the state packs again at once when it comes back.
    void unpack(WindowSnapshot& s);

protected:
    void changed() override;

private:
    void start(bool pack);
    void done(Job job, QByteArray packed);
    void remember(const WindowSnapshot& whole, QByteArray packed);
    bool quickPack(WindowSnapshot& s) const;
    // The packed forms of the states unpacked last, by their pictures' cache keys.
    struct Packed {
        qint64 key;
        QByteArray pixels;
    };
    std::vector<Packed> recent_;
    QObject context_;  // the window's thread, where a finished job comes back
    // The unpacking lane [0] and the packing lane [1].
    struct Lane {
        QThreadPool pool;
        bool running = false;
    };
    Lane lanes_[2];
    QThreadPool bands_;  // for an unpack the window waits for
};

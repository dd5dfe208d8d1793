#pragma once
// The program state's side of a load, until the window holds its own
// document: the active set read from its Anim.inf and its pictures loaded
// under today's window (HostJobContext).
#include <QString>

namespace roz {

// Loads every picture of the active set (loadFramePictures) in the busy
// state; CurZoom and CurView are where the load ended. Loaded: ZoomsSaved a
// record copy of the zooms (the pictures shared), CurFrame 0 and SeqDirty
// false. Otherwise false, with failText the loader's reason (empty when
// stopped), and ZoomsSaved five empty records.
bool LoadBMP_SetAll(QString* failText = nullptr);

// Reads folder's Anim.inf into the active set (its pictures not yet loaded)
// and the trimming size. False when it cannot be read; nothing is changed then.
bool readActiveAnimInf(const QString& folder);

}  // namespace roz

#pragma once
// A synthetic BAT export: what the BAT leaves in its temp folder after
// exporting a model, made without gmax so that the program can be tried and
// tested. The set holds:
//
// - the model package "SC4BAT-<model>-0x<group>-0x30000.SC4Model": a DBPF
//   package with one model entry (type 0x88777601, the model's group, instance
//   0x30000) whose text gives Width="…", Height="…" and Depth="…"; the model
//   name starts at the 8th character of the file name and ends at the next
//   "-", the group ID (8 hex digits, lower case) starts 24 characters before
//   the end of the name (see fake_model_package.h);
// - one render per target, frame, zoom level, view and day/night, named
//   "Render<tt>_<ffffff>_<Day__|Night>_Z<zoom><view>.TGA": target number at
//   characters 7-8, frame number (six digits, or "CGF___" for the centre
//   marker set) at 10-15, "Night" 12 to 8 characters before the end for a
//   night render, the zoom digit 1-5 and the BAT's view letter (E, S, W, N)
//   5 and 4 characters before the end (see fake_render.h for the pictures);
// - the marker "EXPEND_FakeBAT.gmax", written last, once the rest is whole.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/box.h"

namespace roz {

struct FakeExportSpec {
  QString modelName = QStringLiteral("FakeProp");  // no "-", no path separators
  uint32_t groupId = 0x5AC4F00D;
  int32_t frameCount = 8;  // animation frames 0 to FrameCount - 1 (1-1000)
  bool night = true;       // night renders beside the day renders
  int32_t targets = 1;     // 256x256 targets per picture at zoom 5 (1-16)
  uint32_t seed = 1;       // varies colours, phase and the model's size
};

inline constexpr int32_t kFakeMaxFrames = 1000;
inline constexpr int32_t kFakeMaxTargets = 16;
inline constexpr char kFakeMarkerName[] = "EXPEND_FakeBAT.gmax";

// The model's width, height and depth in metres that the package states:
// larger for more targets, varied by the seed.
ModelSize fakeExportModelSize(const FakeExportSpec& spec);

// True when such an export can be written; else false with the reason.
bool checkFakeExportSpec(const FakeExportSpec& spec, QString* error = nullptr);

// The render name of one target (0-99) of one frame (-1: the centre marker
// set), zoom index 0-4 and view index 0-3 (the BAT's order E, S, W, N).
QString fakeRenderName(int32_t target, int32_t frame, bool night, int32_t zoom, int32_t view);

// Writes the whole export set into tempFolder (created when missing). Each
// file is written under a temporary name and renamed when complete; existing
// files of the same names are replaced, other files are left alone. The
// marker comes last, so a set with its marker is whole. False with the
// reason in *error on a bad spec or a failed write. `written` (when given)
// receives the file names, marker last.
bool writeFakeExport(const FakeExportSpec& spec, const QString& tempFolder, QString* error = nullptr,
                     QStringList* written = nullptr);

}  // namespace roz

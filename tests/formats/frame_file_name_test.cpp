/*
 * Pins the frame file names. frameFileName joins the model, a six-digit frame, "Z" with the zoom
 * index plus one and a view letter, then the kind and target, and ends with ".NAL" for a night
 * alpha and ".BMP" for every other kind; it returns an empty name when it cannot form one.
 * parseFrameFileName reads such a name back into its parts and ignores letter case.
 * renderTargetDigits takes the target from a render output name. The round-trip test ties builder
 * and parser together, so a change to either must keep the other in step.
 */
#include "formats/frame_file_name.h"

#include <gtest/gtest.h>

namespace roz {

namespace {

// Zoom index 0 to 4 gives Z1 to Z5, and view index 0 to 3 picks a letter from "SENW". Frame 12 at
// zoom 2 and view 0 gives "000012_Z3S". Any negative frame writes "CGF___" into the six-character
// frame field instead.
TEST(FrameFileName, NamesFollowModelFrameZoomViewKindAndTarget) {
  const struct {
    const char* model;
    int32_t frame, zoom, view;
    FrameKind kind;
    const char* target;
    const char* expected;
  } cases[] = {
      {"Fountain", 12, 2, 0, FrameKind::DT, "03", "Fountain_000012_Z3S_DT03.BMP"},
      {"Fountain", 12, 2, 0, FrameKind::DA, "03", "Fountain_000012_Z3S_DA03.BMP"},
      {"Fountain", 12, 2, 0, FrameKind::NT, "03", "Fountain_000012_Z3S_NT03.BMP"},
      {"Fountain", 12, 2, 0, FrameKind::NA, "03", "Fountain_000012_Z3S_NA03.NAL"},
      {"Fountain", 0, 0, 1, FrameKind::DT, "00", "Fountain_000000_Z1E_DT00.BMP"},
      {"Fountain", 999999, 4, 3, FrameKind::DA, "11", "Fountain_999999_Z5W_DA11.BMP"},
      {"Mill", 123456, 3, 2, FrameKind::NT, "07", "Mill_123456_Z4N_NT07.BMP"},
      // The extra centre-marker set: any frame below 0.
      {"Fountain", -1, 0, 0, FrameKind::DT, "00", "Fountain_CGF____Z1S_DT00.BMP"},
      {"Fountain", -1, 4, 3, FrameKind::NA, "01", "Fountain_CGF____Z5W_NA01.NAL"},
      {"Fountain", -7, 1, 2, FrameKind::DA, "02", "Fountain_CGF____Z2N_DA02.BMP"},
      // The target is taken as it stands.
      {"M", 5, 0, 0, FrameKind::DT, "x", "M_000005_Z1S_DTx.BMP"},
      // No name for indices outside the tables or with a path separator.
      {"Fountain", 1, 5, 0, FrameKind::DT, "00", ""},
      {"Fountain", 1, -1, 0, FrameKind::DT, "00", ""},
      {"Fountain", 1, 0, 4, FrameKind::DT, "00", ""},
      {"Fountain", 1, 0, -1, FrameKind::DT, "00", ""},
      {"../Fountain", 1, 0, 0, FrameKind::DT, "00", ""},
      {"Fountain", 1, 0, 0, FrameKind::DT, "\\0", ""},
  };
  // An empty expected name means frameFileName refused: a zoom outside 0 to 4, a view outside 0 to
  // 3, or a model or target holding a slash or backslash.
  for (const auto& c : cases) {
    EXPECT_EQ(
        frameFileName(QString::fromLatin1(c.model), c.frame, c.zoom, c.view, c.kind, QString::fromLatin1(c.target)),
        QString::fromLatin1(c.expected))
        << c.expected;
  }
}

TEST(FrameFileName, BatViewLettersMapToFileLetters) {
  // The BAT's letters give view indices by "ESWN"; the files write "SENW".
  const struct { char bat, file; } cases[] = {{'E', 'S'}, {'S', 'E'}, {'W', 'N'}, {'N', 'W'}};
  for (const auto& c : cases) {
    // The BAT letter's place in "ESWN" is the view index, so E is index 0 and is written as S, the
    // first letter of "SENW".
    const int view = QStringLiteral("ESWN").indexOf(QLatin1Char(c.bat));
    const QString name = frameFileName(QStringLiteral("M"), 1, 0, view, FrameKind::DT, QStringLiteral("00"));
    EXPECT_EQ(name, QStringLiteral("M_000001_Z1%1_DT00.BMP").arg(QLatin1Char(c.file))) << c.bat;
  }
}

TEST(FrameFileName, TargetComesFromCharactersSevenAndEightOfTheRenderName) {
  // Characters seven and eight sit at indices 6 and 7. A name too short for either yields an empty
  // text, and a seven-character name yields only the seventh.
  EXPECT_EQ(renderTargetDigits(QStringLiteral("Render03_000012_3E.TGA")), "03");
  EXPECT_EQ(renderTargetDigits(QStringLiteral("Render1A_CGF____Night_5N.TGA")), "1A");
  EXPECT_EQ(renderTargetDigits(QStringLiteral("Rende")), "");
  EXPECT_EQ(renderTargetDigits(QStringLiteral("Render7")), "7");
}

TEST(FrameFileName, ANameReadsBackIntoWhatItWasMadeFrom) {
  const struct {
    const char* model;
    int32_t frame, zoom, view;
    FrameKind kind;
    const char* target;
  } made[] = {
      {"Fountain", 12, 2, 0, FrameKind::DT, "03"},
      {"Fountain", 12, 2, 0, FrameKind::NA, "03"},
      {"Fountain", -1, 4, 3, FrameKind::DA, "01"},
      {"Mill", 999999, 3, 2, FrameKind::NT, "07"},
      {"M", 5, 0, 1, FrameKind::DT, "x"},
      {"M", 5, 0, 1, FrameKind::DT, ""},
      // A model name may hold what a frame file name holds.
      {"A_000001_Z1S_DT00", 2, 1, 3, FrameKind::DT, "00"},
      {"My Mill.v2", 0, 0, 0, FrameKind::DA, "00"},
  };
  // Each name must parse back into exactly what built it. The model name may hold underscores and
  // whole frame-name pieces, so the model keeps everything before the final frame, zoom, view,
  // kind and target fields, and an empty target comes back empty.
  for (const auto& c : made) {
    const QString name =
        frameFileName(QString::fromLatin1(c.model), c.frame, c.zoom, c.view, c.kind, QString::fromLatin1(c.target));
    SCOPED_TRACE(name.toStdString());
    const std::optional<FrameFileNameParts> parts = parseFrameFileName(name);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->modelName, QString::fromLatin1(c.model));
    EXPECT_EQ(parts->frame, c.frame);
    EXPECT_EQ(parts->zoom, c.zoom);
    EXPECT_EQ(parts->view, c.view);
    EXPECT_EQ(parts->kind, c.kind);
    EXPECT_EQ(parts->target, QString::fromLatin1(c.target));
  }
  // Letter case does not count; the model name comes back as written.
  const std::optional<FrameFileNameParts> lower = parseFrameFileName(QStringLiteral("fountain_cgf____z2n_na01.nal"));
  ASSERT_TRUE(lower.has_value());
  EXPECT_EQ(lower->modelName, "fountain");
  EXPECT_EQ(lower->frame, -1);
  EXPECT_EQ(lower->zoom, 1);
  EXPECT_EQ(lower->view, 2);  // "SENW"
  EXPECT_EQ(lower->kind, FrameKind::NA);
}

TEST(FrameFileName, OtherNamesAreNoFrameFileNames) {
  const char* const others[] = {
      "readme.txt",
      "Anim.inf",
      "Fountain_000012_Z3S_DT03.BMP.bak",
      "Fountain_000012_Z3S_NA03.BMP",  // a night alpha is never a ".BMP"
      "Fountain_000012_Z3S_DT03.NAL",  // nor a day picture a ".NAL"
      "Fountain_000012_Z6S_DT03.BMP",  // zoom 6
      "Fountain_000012_Z0S_DT03.BMP",
      "Fountain_000012_Z3X_DT03.BMP",  // no such view
      "Fountain_00012_Z3S_DT03.BMP",   // five digits
      "Fountain_00001a_Z3S_DT03.BMP",
      "Fountain_000012_Z3S_XX03.BMP",   // no such kind
      "Fountain_000012_Z3S_DT003.BMP",  // a target of three
      "_000012_Z3S_DT03.BMP",           // no model name
      "Fountain_000012_Z3S_DT03.TGA",
  };
  // Each name breaks the pattern somewhere, from an extension that does not match the kind to a
  // field of the wrong width or letters, and none may parse.
  for (const char* name : others) EXPECT_FALSE(parseFrameFileName(QString::fromLatin1(name)).has_value()) << name;
}

}  // namespace

}  // namespace roz

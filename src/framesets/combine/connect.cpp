#include "framesets/combine/connect.h"

#include <QDir>
#include <array>
#include <functional>

#include "framesets/combine/merge_compose.h"
#include "framesets/combine/merge_placement.h"
#include "framesets/folders/staged_folder.h"
#include "framesets/model/anim_model.h"

namespace roz {

namespace {

constexpr std::array<FrameKind, 3> kKinds = {FrameKind::DT, FrameKind::DA, FrameKind::NT};
// Characters of a frame-0 name before and after the frame number's last
// three digits.
constexpr int kNameTail = 13;
constexpr int kNameCut = 16;

const QImage& pictureOf(const FrameEntry& entry, FrameKind kind) {
  return kind == FrameKind::DT ? entry.dayPicture : kind == FrameKind::DA ? entry.alphaPicture : entry.nightPicture;
}

// Where one frame of the new set comes from: a set's frame-list entry and its
// record; its file names come from names.
struct FrameSource {
  const FrameSet& set;
  const FrameEntry& entry;
  const PictureRecord& record;
};

class Connector {
 public:
  Connector(const FrameSet& main, const FrameSet& other, int32_t trimSize, const QString& staging, JobContext& context)
      : main_(main), other_(other), trimSize_(trimSize), staging_(staging, main.modelName), context_(context) {}

  CombinedSet run() {
    using namespace std::placeholders;
    return buildViewByView(main_, main_.frameCount + other_.frameCount,
                           std::bind(&Connector::connectView, this, _1, _2, _3), why_);
  }

 private:
  // Connects view v of zoom index z, appending its records.
  ViewBuild connectView(int32_t z, int32_t v, QVector<PictureRecord>& records);
  // Puts the frame's files into the staging folder, under the names of
  // record (which become those actually used): copied when place is null,
  // else laid on the canvas at placement.
  bool placeFrame(int32_t z, int32_t v, const FrameSource& source, const MergePlacement* place,
                  const PixelBox& placement, PictureRecord& record);
  bool stopAt(const char* name, int32_t z, int32_t v, int32_t f, int32_t total) {
    showFrameProgress(context_, QLatin1String(name), z, v, f, total);
    return context_.stopRequested();
  }

  const FrameSet& main_;
  const FrameSet& other_;
  const int32_t trimSize_;
  StagedFolder staging_;
  JobContext& context_;
  QString why_;
};

bool Connector::placeFrame(int32_t z, int32_t v, const FrameSource& source, const MergePlacement* place,
                           const PixelBox& placement, PictureRecord& record) {
  const int kindCount = main_.nightPresent ? 3 : 2;
  for (int k = 0; k < kindCount; ++k) {
    const FrameKind kind = kKinds[k];
    QVector<QString>& names = namesOfKind(record, kind);
    if (names.isEmpty()) names.resize(1);
    const StagedFrameFile file{names[0], record.frame, z, v, kind};
    QString name;
    if (place) {
      name = staging_.writePicture(
          file, placePicture(pictureOf(source.entry, kind), placement, place->width, place->height), &why_);
    } else {
      // The file goes over as it is, unread: it must at least be a picture
      // of the view's size, or the new set would not be what it says.
      const QString from = QDir(source.set.folder).filePath(namesOfKind(source.record, kind).value(0));
      name = staging_.copyFile(file, from, &source.set == &main_,
                               QSize(record.pictureSize.width, record.pictureSize.height), &why_);
    }
    if (name.isEmpty()) return false;
    names[0] = name;
  }
  if (place) {
    record.pictureSize = place->canvasSize();
    if (record.targetBoxes.isEmpty()) record.targetBoxes.resize(1);
    record.targetBoxes[0] = placeContentBox(source.record.targetBoxes.value(0), placement, place->width, place->height);
  }
  return true;
}

ViewBuild Connector::connectView(int32_t z, int32_t v, QVector<PictureRecord>& records) {
  const int32_t n = main_.frameCount;
  const int32_t n2 = other_.frameCount;
  const View& mainView = main_.zooms.at(z).views.at(v);
  const View& otherView = other_.zooms.at(z).views.at(v);
  const ViewGeometry mainGeometry = viewGeometryOf(main_, z, v);
  const ViewGeometry otherGeometry = viewGeometryOf(other_, z, v);
  // Equal geometry: the files go over as they are. Otherwise both sets'
  // frames are laid on one canvas, centres on one point.
  MergePlacement placement;
  const MergePlacement* place = nullptr;
  if (!(mainGeometry == otherGeometry)) {
    placement = placeForMerge(mainGeometry, otherGeometry);
    if (!placement.fitsWhole()) {
      why_ = QStringLiteral("zoom %1 view %2 of the two animations together needs %3 x %4 pixels, more than %5")
                 .arg(z + 1)
                 .arg(viewName(v))
                 .arg(placement.neededWidth)
                 .arg(placement.neededHeight)
                 .arg(kMaxMergedSide);
      return ViewBuild::Failed;
    }
    place = &placement;
  }

  QVector<PixelBox> boxes;
  PictureRecord extra;
  for (int32_t f = 0; f <= n; ++f) {
    if (stopAt(kConnectMainProgressName, z, v, f, n)) return ViewBuild::Stopped;
    const FrameEntry& entry = mainView.frames.at(f);
    const PictureRecord& source = main_.pics.at(entry.pictureIndex);
    PictureRecord record = source;
    record.frame = f == n ? n + n2 : f;
    if (!placeFrame(z, v, {main_, entry, source}, place, placement.main, record)) return ViewBuild::Failed;
    if (f == n) {
      extra = std::move(record);
    } else {
      boxes.push_back(record.targetBoxes.value(0));
      records.push_back(std::move(record));
    }
  }

  const PictureRecord& mainFirst = main_.pics.at(mainView.frames.at(0).pictureIndex);
  for (int32_t g = 0; g <= n2; ++g) {
    if (stopAt(kConnectOtherProgressName, z, v, g, n2)) return ViewBuild::Stopped;
    if (g == n2) break;  // the main set's extra entry closes the list
    const FrameEntry& entry = otherView.frames.at(g);
    const PictureRecord& source = other_.pics.at(entry.pictureIndex);
    // The record of the main set's frame 0 under the new frame number and
    // names made from its own.
    PictureRecord record = mainFirst;
    record.frame = n + g;
    for (const FrameKind kind : kKinds) {
      QVector<QString>& names = namesOfKind(record, kind);
      if (!names.isEmpty()) names[0] = connectedFrameName(names[0], n + g);
    }
    if (!placeFrame(z, v, {other_, entry, source}, place, placement.other, record)) return ViewBuild::Failed;
    boxes.push_back(record.targetBoxes.value(0));
    records.push_back(std::move(record));
  }
  boxes.push_back(extra.targetBoxes.value(0));
  const PixelSize canvas = place ? placement.canvasSize() : mainFirst.pictureSize;
  records.push_back(std::move(extra));
  return viewLoadsAsPictured(boxes, canvas.width, canvas.height, trimSize_) ? ViewBuild::Trimmed : ViewBuild::Untrimmed;
}

}  // namespace

CombinedSet connectFrameSets(const FrameSet& main, const FrameSet& other, int32_t trimSize, const QString& staging,
                             JobContext& context) {
  return Connector(main, other, trimSize, staging, context).run();
}

QString connectedFrameName(const QString& t, int32_t newFrame) {
  if (t.size() < kNameCut) return QString();
  return t.left(t.size() - kNameCut) + QStringLiteral("%1").arg(newFrame, 3, 10, QLatin1Char('0')) + t.right(kNameTail);
}

}  // namespace roz

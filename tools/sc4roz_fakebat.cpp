// sc4roz-fakebat: a stand-in for the BAT, for trying and testing SC4ROZ
// without gmax.
//
//   sc4roz-fakebat --export <tempFolder> [options]    writes an export set
//   sc4roz-fakebat --install <BatFolder> [options]    installs the stand-in
//   sc4roz-fakebat --launcher [<BatFolder>] [options] plays the BAT launcher
//
// Options: --name <model> --group <hex> --frames <count> --night | --no-night
//          --targets <count at zoom 5> --seed <number>
//
// Run under the name SC4BatLauncher.exe (a copy or link in the BAT folder)
// without a mode, it plays the launcher for the folder it was started from.
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "fakebat/fake_launcher.h"

namespace roz {

namespace {

constexpr char kUsage[] =
    "usage: sc4roz-fakebat --export <tempFolder> [options]\n"
    "       sc4roz-fakebat --install <BatFolder> [options]\n"
    "       sc4roz-fakebat --launcher [<BatFolder>] [options]\n"
    "options: --name <model> --group <hex> --frames <count> --night | --no-night\n"
    "         --targets <count at zoom 5, 1-16> --seed <number>\n"
    "The launcher stays as a process named gmax.exe for SC4ROZ_FAKEBAT_GMAX_MS\n"
    "milliseconds (default 2000).\n";

int fail(const QString& text) {
  std::fprintf(stderr, "sc4roz-fakebat: %s\n", qPrintable(text));
  return 2;
}

}  // namespace

}  // namespace roz

using namespace roz;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The folder the program was started from: for a link named
  // SC4BatLauncher.exe the BAT folder, not the folder of the binary it names.
  const QString started = QString::fromLocal8Bit(argv[0]);
  const QString ownFolder =
      started.contains(QLatin1Char('/')) ? QFileInfo(started).absolutePath() : QCoreApplication::applicationDirPath();

  FakeExportSpec spec;
  QStringList rest;
  QString error;
  if (!parseFakeSpec(app.arguments().mid(1), &spec, &rest, &error)) return fail(error);

  QString mode = rest.value(0);
  QString folder = rest.value(1);
  if (mode.isEmpty() &&
      QFileInfo(started).fileName().compare(QLatin1String("SC4BatLauncher.exe"), Qt::CaseInsensitive) == 0)
    mode = QStringLiteral("--launcher");
  const qsizetype expected = folder.isEmpty() ? 1 : 2;
  if (rest.size() > expected)
    return fail(QStringLiteral("unexpected argument \"%1\"\n%2").arg(rest.value(expected), QLatin1String(kUsage)));

  if (mode == QLatin1String("--launcher")) {
    if (!checkFakeExportSpec(spec, &error)) return fail(error);
    return runFakeLauncher(folder.isEmpty() ? ownFolder : folder, spec, fakeGmaxMs());
  }
  if (mode == QLatin1String("--install") && !folder.isEmpty()) {
    if (!installFakeBat(folder, QCoreApplication::applicationFilePath(), spec, &error)) return fail(error);
    std::printf("Installed the stand-in BAT launcher in %s\n", qPrintable(QFileInfo(folder).absoluteFilePath()));
    return 0;
  }
  if (mode == QLatin1String("--export") && !folder.isEmpty()) {
    QStringList written;
    if (!writeFakeExport(spec, folder, &error, &written)) return fail(error);
    std::printf("Wrote %lld files into %s\n", static_cast<long long>(written.size()),
                qPrintable(QFileInfo(folder).absoluteFilePath()));
    return 0;
  }
  std::fputs(kUsage, stderr);
  return 2;
}

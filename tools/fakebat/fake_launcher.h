#pragma once
// The stand-in BAT launcher and its installation into a BAT folder, so that
// the program's "Launch BAT" road can be walked without gmax: the launcher
// writes a synthetic export into the BAT folder's temp folder while it shows
// up as a process named "gmax.exe", then ends, as gmax does when the user
// closes it after exporting.
#include <QString>
#include <QStringList>

#include "fakebat/fake_export.h"

namespace roz {

// The environment variable that sets how long the stand-in gmax stays, in
// milliseconds (default 2000, at least 100 so that a polling program sees it).
inline constexpr char kFakeGmaxMsVariable[] = "SC4ROZ_FAKEBAT_GMAX_MS";
int fakeGmaxMs();

// The command-line options that give a spec: --name <model>, --group <hex
// with or without 0x>, --frames <count>, --night or --no-night, --targets
// <count>, --seed <number>.
QStringList fakeSpecArguments(const FakeExportSpec& spec);
// Reads those options from args into *spec (others unchanged), leaving every
// other argument in *rest in order. False with the reason on an option
// without its value or a value that is not a number.
bool parseFakeSpec(const QStringList& args, FakeExportSpec* spec, QStringList* rest, QString* error);

// Installs the stand-in into batFolder (created when missing):
// SC4BatLauncher.exe, a "#!/bin/sh" script that runs `program --launcher
// <batFolder>` with the export's options (replaced when it exists); the temp
// folder; and the scripts folder with placeholder BAT scripts TB2Main.ms,
// TB2MainUI.ms and BuildingMill.ms where neither the script nor its "BAK_"
// copy exists (a BAT's own or the program's installed scripts stay as they
// are). False with the reason on a bad spec or a failed write.
bool installFakeBat(const QString& batFolder, const QString& program, const FakeExportSpec& spec, QString* error);

// The launcher itself, in this process: takes the name "gmax.exe", writes the
// export into batFolder/temp, stays for gmaxMs milliseconds and returns the
// exit status (0 when the export was written).
int runFakeLauncher(const QString& batFolder, const FakeExportSpec& spec, int gmaxMs);

}  // namespace roz

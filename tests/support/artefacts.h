// Where a test keeps the pictures and texts people look at after a run.
//
// Under the build tree by default; under $TARVIX_ARTEFACTS where that is set,
// so that copies of one test run side by side (the locale runs repeat whole
// test binaries beside the plain ones) never write or remove each other's
// files.
#pragma once

#include <QString>
#include <QtGlobal>

namespace tarvix::testing {

// `folder` is the place under the build tree, e.g. "test-artifacts".
inline QString artefact_dir(const QString& folder) {
    const QString base = qEnvironmentVariable("TARVIX_ARTEFACTS", QStringLiteral(TARVIX_BINARY_DIR));
    return base + QLatin1Char('/') + folder;
}

}  // namespace tarvix::testing

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace q4726 {
class RowStore;
}

namespace q4726::fuzz {

// A broken invariant: aborts, so that libFuzzer keeps the input.
void require(bool condition);

// This process's own folder for the files the targets read, made on first use under $TMPDIR, else /dev/shm,
// else /tmp, and removed when the process ends. Parallel targets never share it.
const QString& scratchFolder();

// Writes the bytes to the named file in the scratch folder, replacing what the previous input left there, and
// answers its path.
QString writeScratchFile(const QString& name, const QByteArray& bytes);
QByteArray inputBytes(const uint8_t* data, size_t size);

// Walks every row of every dataset as the views do, nested datasets under each master row, and reads every
// field; the rows walked must be the rows counted. Answers the values in the order walked.
QStringList readEveryRow(RowStore& store);

// What the store writes must read back, into `again` (a store over the same mapping), with every value as
// it was, and as a tree that writes the same bytes again. Walks both trees as readEveryRow does.
void requireStableWrite(RowStore& store, RowStore& again);

} // namespace q4726::fuzz

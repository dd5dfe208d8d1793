#include "formats/qfs/qfs.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "formats/qfs/qfs_internal.h"
#include "formats/qfs/qfs_parser.h"

namespace roz {

namespace {

using qfs::kMaxCopy;
using qfs::kMaxInput;
using qfs::kMinInput;
constexpr int32_t kMaxLiteralRun = 112;

// The longest stream the encoder can write for an input of inLen bytes. Every
// copy code is at least one byte shorter than the bytes it copies, which pays
// for the first literal run code before it; the other run codes (one per 112
// literals) and the end code add to the input length.
inline int64_t longestStream(int32_t inLen) { return int64_t(inLen) + inLen / kMaxLiteralRun + 2; }

}  // namespace

QByteArray encodeQfsHeader(const QfsHeader& h) {
  QByteArray b(QfsHeader::kSize, '\0');
  qToLittleEndian<uint32_t>(h.TotalSize, b.data());
  qToLittleEndian<uint16_t>(h.Magic, b.data() + 4);
  b[6] = char(h.SizeHigh);
  b[7] = char(h.SizeMid);
  b[8] = char(h.SizeLow);
  return b;
}

QfsHeader qfsHeaderFor(int32_t codeLength, int32_t uncompressedSize) {
  QfsHeader h;
  h.TotalSize = uint32_t(codeLength) + QfsHeader::kSize;
  const uint32_t size = uint32_t(uncompressedSize);
  h.SizeHigh = uint8_t(size >> 16);
  h.SizeMid = uint8_t(size >> 8);
  h.SizeLow = uint8_t(size);
  return h;
}

bool emitQfsCode(const uint8_t* inBuf, uint8_t* outBuf, QfsState& state, int32_t src, int32_t dst, int32_t matchLen) {
  // The encoder never breaks these; a caller that does gets a failure rather
  // than a stream that reads or writes outside its buffers.
  if (state.outPos < 0 || state.litStart < 0 || dst < state.litStart || matchLen < 0 ||
      int64_t(dst) + matchLen > state.inLen)
    return false;
  const int64_t offset = int64_t(dst) - src - 1;
  if (matchLen != 0 && (offset < 0 || offset > 0xFFFF)) return false;
  const int32_t o = matchLen != 0 ? int32_t(offset) : 0;
  if (matchLen != 0) {
    if (matchLen < 3 || matchLen > kMaxCopy) return false;
    if (matchLen == 3 && o >= 1024) return false;
    if (matchLen == 4 && o >= 16384) return false;
  }

  int32_t lits = dst - state.litStart;
  while (lits >= 4) {
    const int32_t n = std::min(lits / 4, kMaxLiteralRun / 4);
    if (int64_t(state.outPos) + 4 * n >= state.capacity) return false;
    uint8_t* out = outBuf + state.outPos;
    out[0] = uint8_t(0xE0 + n - 1);
    std::memcpy(out + 1, inBuf + state.litStart, size_t(4 * n));
    state.outPos += 4 * n + 1;
    state.litStart += 4 * n;
    lits -= 4 * n;
  }

  uint8_t* out = outBuf + state.outPos;
  int32_t codeLen;
  if (matchLen == 0) {
    codeLen = 1;
    if (int64_t(state.outPos) + codeLen + lits >= state.capacity) return false;
    out[0] = uint8_t(0xFC + lits);
  } else if (matchLen <= 10 && o < 1024) {
    codeLen = 2;
    if (int64_t(state.outPos) + codeLen + lits >= state.capacity) return false;
    out[0] = uint8_t((o >> 8) * 32 + (matchLen - 3) * 4 + lits);
    out[1] = uint8_t(o);
  } else if (matchLen <= 67 && o < 16384) {
    codeLen = 3;
    if (int64_t(state.outPos) + codeLen + lits >= state.capacity) return false;
    out[0] = uint8_t(0x80 + matchLen - 4);
    out[1] = uint8_t(lits * 64 + (o >> 8));
    out[2] = uint8_t(o);
  } else {
    codeLen = 4;
    if (int64_t(state.outPos) + codeLen + lits >= state.capacity) return false;
    out[0] = uint8_t(0xC0 + ((matchLen - 5) >> 8) * 4 + lits);
    out[1] = uint8_t(o >> 8);
    out[2] = uint8_t(o);
    out[3] = uint8_t(matchLen - 5);
  }
  for (int32_t k = 0; k < lits; ++k) out[codeLen + k] = inBuf[state.litStart + k];
  state.outPos += codeLen + lits;
  state.litStart += lits + matchLen;
  return true;
}

namespace qfs {

bool writeCodeStream(QByteArray& data, int32_t& outLen, int32_t inLen, const ChooseCopies& chooseCopies) {
  if (inLen < kMinInput || inLen > kMaxInput || inLen > data.size()) return false;
  // Every code must end below the capacity, so a capacity below 2 leaves room
  // for not even the lone end code.
  if (outLen < 2) return false;

  // The output buffer is as large as the capacity allows but never larger than
  // the longest stream this input can give: beyond that no check can fail, so
  // bounding the capacity by the buffer changes no result, and no code is
  // ever written past the buffer whatever capacity the caller passes.
  const int32_t bufSize = int32_t(std::min<int64_t>(outLen, longestStream(inLen) + 1));
  std::unique_ptr<uint8_t[]> outBuf(new uint8_t[size_t(bufSize)]);

  QfsState state;
  state.capacity = bufSize;
  state.inLen = inLen;
  state.outPos = 0;
  state.litStart = 0;

  const uint8_t* in = reinterpret_cast<const uint8_t*>(data.constData());
  const bool written = chooseCopies(
      in, [&](const Copy& c) { return emitQfsCode(in, outBuf.get(), state, c.source, c.target, c.length); });
  if (!written) return false;

  if (!emitQfsCode(in, outBuf.get(), state, 0, inLen, 0)) return false;
  outLen = state.outPos;
  data = QByteArray(reinterpret_cast<const char*>(outBuf.get()), state.outPos);
  return true;
}

}  // namespace qfs

bool encodeQfs(QByteArray& data, int32_t& outLen, int32_t inLen) {
  return qfs::writeCodeStream(data, outLen, inLen, [inLen](const uint8_t* in, const qfs::WriteCopy& write) {
    qfs::HashChains chains(in, inLen);
    qfs::ParseState at;
    return qfs::parse(in, inLen, chains, at, inLen, write, [](int32_t) { return true; });
  });
}

QByteArray encodeQfs(const QByteArray& bytes) {
  if (bytes.size() < kMinInput || bytes.size() > kMaxInput) return QByteArray();
  const int32_t length = int32_t(bytes.size());
  QByteArray code = bytes;
  // Every stream this input can give fits below this capacity.
  int32_t codeLength = std::numeric_limits<int32_t>::max();
  if (!encodeQfs(code, codeLength, length)) return QByteArray();
  return encodeQfsHeader(qfsHeaderFor(codeLength, length)) + code;
}

std::optional<QByteArray> decodeQfs(QByteArrayView stored, int32_t size) {
  if (size < 0) return std::nullopt;
  // The stream starts after the 9-byte header and holds at least one code.
  if (stored.size() <= QfsHeader::kSize) return std::nullopt;
  // No code gives more than 257 output bytes per stream byte (a four-byte
  // copy of 1,028 bytes); a larger size cannot be filled, so it is refused
  // before anything is allocated for it.
  if (int64_t(size) > int64_t(stored.size() - QfsHeader::kSize) * 257) return std::nullopt;

  QByteArray result(size, Qt::Uninitialized);
  const uint8_t* in = reinterpret_cast<const uint8_t*>(stored.data());
  uint8_t* out = reinterpret_cast<uint8_t*>(result.data());
  int64_t i = QfsHeader::kSize;
  int64_t o = 0;
  const int64_t inEnd = stored.size();
  const int64_t outEnd = size;

  do {
    const uint32_t b0 = in[i++];
    int64_t lits;
    int64_t copyLen = 0;
    int64_t offset = 0;
    if (b0 >= 0xFC) {
      // The end code's literals are cut to what the input still holds.
      lits = std::min<int64_t>(b0 & 3, inEnd - i);
    } else if (b0 >= 0xE0) {
      lits = int64_t(b0 - 0xDF) * 4;
    } else if (b0 >= 0xC0) {
      if (inEnd - i < 3) return std::nullopt;
      const uint32_t b1 = in[i], b2 = in[i + 1], b3 = in[i + 2];
      i += 3;
      lits = b0 & 3;
      copyLen = int64_t(b0 & 0x0C) * 64 + b3 + 5;
      offset = int64_t(b0 & 0x10) * 4096 + b1 * 256 + b2;
    } else if (b0 >= 0x80) {
      if (inEnd - i < 2) return std::nullopt;
      const uint32_t b1 = in[i], b2 = in[i + 1];
      i += 2;
      lits = b1 >> 6;
      copyLen = (b0 & 0x3F) + 4;
      offset = int64_t(b1 & 0x3F) * 256 + b2;
    } else {
      if (inEnd - i < 1) return std::nullopt;
      const uint32_t b1 = in[i];
      i += 1;
      lits = b0 & 3;
      copyLen = ((b0 & 0x1C) >> 2) + 3;
      offset = int64_t(b0 & 0x60) * 8 + b1;
    }

    if (lits > inEnd - i || lits > outEnd - o) return std::nullopt;
    if (lits <= 4 && inEnd - i >= 4 && outEnd - o >= 4) {
      // Short literal runs dominate; one fixed-size move is cheaper than a
      // variable one, and the bytes beyond the run are overwritten later.
      std::memcpy(out + o, in + i, 4);
    } else {
      std::memcpy(out + o, in + i, size_t(lits));
    }
    i += lits;
    o += lits;

    if (copyLen != 0) {
      if (offset >= o || copyLen > outEnd - o) return std::nullopt;
      const int64_t dist = offset + 1;
      uint8_t* dst = out + o;
      const uint8_t* src = dst - dist;
      if (dist >= 8 && outEnd - o >= copyLen + 8) {
        // Chunks of 8 never read bytes that the same chunk writes; the up to
        // 7 bytes written past the copy lie inside the output and are
        // overwritten by the codes that follow.
        for (int64_t k = 0; k < copyLen; k += 8) std::memcpy(dst + k, src + k, 8);
      } else if (dist == 1) {
        std::memset(dst, src[0], size_t(copyLen));
      } else {
        for (int64_t k = 0; k < copyLen; ++k) dst[k] = src[k];
      }
      o += copyLen;
    }
  } while (i < inEnd);

  if (o != outEnd) return std::nullopt;
  return result;
}

}  // namespace roz

/*
 * Converts between 16-bit mono samples and Ogg Vorbis bytes held in memory. encodeOgg drives
 * libvorbis and libogg by hand: it sends three header packets, then the audio in blocks, and
 * appends each finished page to a string. decodeOgg gives libvorbisfile a read callback over the
 * input string and collects its 16-bit output.
 */
#include "ogg.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "synth.h"

namespace sfx {

std::string encodeOgg(const std::vector<int16_t>& samples, int rate, float quality, const std::string& name) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error(name + ": the Vorbis encoder refused its settings");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", name.c_str());
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The serial is masked to 31 bits so it fits a non-negative int; taking it from the name rather
  // than at random keeps the output repeatable.
  ogg_stream_init(&os, int(seedOf(name) & 0x7fffffff));

  std::string out;
  auto put = [&](const ogg_page& pg) {
    out.append(reinterpret_cast<const char*>(pg.header), size_t(pg.header_len));
    out.append(reinterpret_cast<const char*>(pg.body), size_t(pg.body_len));
  };
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // The three headers are flushed onto pages of their own before any audio, as Vorbis streams
  // require.
  ogg_page pg;
  while (ogg_stream_flush(&os, &pg) != 0) put(pg);

  // The samples in blocks, then the end of the stream; every packet the encoder gives is paged.
  const size_t kBlock = 4096;
  for (size_t at = 0;; at += kBlock) {
    // Past the end, n is 0, so vorbis_analysis_wrote(0) marks the end of the stream, the encoder's
    // last blocks are drained and the loop stops. Empty input reaches this on the first pass.
    const size_t n = at < samples.size() ? std::min(kBlock, samples.size() - at) : 0;
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, int(n));
      for (size_t i = 0; i < n; ++i) buf[0][i] = samples[at + i] / 32768.f;
    }
    vorbis_analysis_wrote(&vd, int(n));
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &pg) != 0) put(pg);
      }
    }
    if (n == 0) break;
  }
  while (ogg_stream_flush(&os, &pg) != 0) put(pg);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

namespace {

struct Reader {
  const std::string* bytes;
  size_t at = 0;
};

size_t readCb(void* dst, size_t size, size_t count, void* src) {
  auto* r = static_cast<Reader*>(src);
  // Clamps to the bytes left; at the end it copies nothing and returns 0, which libvorbisfile
  // reads as end of file.
  const size_t n = std::min(size * count, r->bytes->size() - r->at);
  std::memcpy(dst, r->bytes->data() + r->at, n);
  r->at += n;
  return size ? n / size : 0;
}

}  // namespace

bool decodeOgg(const std::string& bytes, std::vector<int16_t>& samples, int& rate) {
  Reader r{&bytes};
  OggVorbis_File vf;
  // With no seek callback the stream is read front to back as unseekable.
  ov_callbacks cb{readCb, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(&r, &vf, nullptr, 0, cb) != 0) return false;
  vorbis_info* vi = ov_info(&vf, -1);
  // Only mono is accepted, matching what encodeOgg writes.
  bool ok = vi && vi->channels == 1;
  if (ok) rate = int(vi->rate);
  samples.clear();
  char buf[8192];
  int section = 0;
  while (ok) {
    // Asks for little-endian (0), 16-bit (2), signed (1) samples; a negative return is a decode
    // error and zero is the end of the stream.
    const long got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
    if (got < 0) ok = false;
    if (got <= 0) break;
    const size_t n = size_t(got) / 2;
    const size_t old = samples.size();
    samples.resize(old + n);
    std::memcpy(samples.data() + old, buf, n * 2);
  }
  ov_clear(&vf);
  return ok;
}

}  // namespace sfx

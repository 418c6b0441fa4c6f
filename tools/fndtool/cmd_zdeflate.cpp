// fndtool zdeflate: compresses stdin to stdout as one zlib stream, through
// the library's compression wrapper.
#include <memory>
#include <string>

#include "driver/Command.h"
#include "driver/StdIo.h"
#include "foundation/runtime/Error.h"
#include "foundation/zlib/ZLib.h"

namespace {

// Also the mark for the end of input: a read that returns less than this is taken as the last.
constexpr size_t kDeflateChunk = 128 * 1024;

// Every step has input to take or finishes, so zlib always makes progress.
int Deflate(CZLib& zlib) {
  std::unique_ptr<BYTE[]> input(new BYTE[kDeflateChunk]);
  std::unique_ptr<BYTE[]> output(new BYTE[kDeflateChunk]);
  z_stream& stream = zlib.GetStream();
  zlib.StartCompression();
  for (bool finished = false; !finished;) {
    const ptrdiff_t got = tool::ReadStdin(input.get(), kDeflateChunk);
    if (got < 0) return tool::Fail("cannot read stdin");
    // Input of exactly 262144 bytes gives reads of 131072, 131072 and 0; the empty third one still
    // runs the Z_FINISH step that ends the stream.
    const bool last = static_cast<size_t>(got) < kDeflateChunk;
    stream.next_in = input.get();
    stream.avail_in = static_cast<uInt>(got);
    // One chunk may fill the output buffer more than once. Before the last chunk the loop ends
    // when the input is used up, and whatever zlib still holds comes out in later steps. After it,
    // Z_FINISH is repeated until zlib reports the stream's end.
    do {
      stream.next_out = output.get();
      stream.avail_out = kDeflateChunk;
      const INT result = zlib.Deflate(last ? Z_FINISH : Z_NO_FLUSH);
      if (!tool::WriteStdout(output.get(), kDeflateChunk - stream.avail_out)) return tool::Fail("cannot write stdout");
      finished = result == Z_STREAM_END;
    } while (last ? !finished : stream.avail_in > 0);
  }
  zlib.EndCompression();
  return 0;
}

}  // namespace

TOOL_COMMAND(RunZDeflate, "zdeflate", " compress stdin to stdout as a zlib stream") {
  if (!args.empty()) return tool::Fail("zdeflate takes no arguments");
  CZLib zlib;
  try {
    return Deflate(zlib);
  } catch (CError* error) {
    // The text is built before the error it is read from is disposed of.
    const std::string text = std::string(error->GetCaption().c_str()) + ": " + error->GetText().c_str();
    DisposeError(error);
    return tool::Fail(text);
  }
}

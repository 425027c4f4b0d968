// The page writer's output: text into a sink through one buffer, with CR LF line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/text_output.h"
#include "core/byte_sink.h"

namespace pixtile::conversion {
namespace {

// A sink that keeps what it is told, in order: "begin", each write's size, "finish".
class RecordingSink final : public ByteSink {
public:
  void begin() override { calls.push_back("begin"); }
  void write(std::string_view bytes) override {
    calls.push_back(std::to_string(bytes.size()));
    received.append(bytes);
  }
  void finish() override { calls.push_back("finish"); }

  std::vector<std::string> calls;
  std::string received;
};

TEST(TextOutputTest, LinesEndWithCrLfAndLongTextsPassTheBuffer) {
  const std::string longLine(200000, 'a');
  RecordingSink sink;
  TextOutput file(sink);
  file.writeLine("first");
  file.write("second, ");
  file.writeLine("continued");
  file.writeLine(longLine);
  EXPECT_TRUE(sink.received.size() < longLine.size()) << "what does not fill the buffer waits for finish()";
  file.finish();
  EXPECT_EQ(sink.received, "first\r\nsecond, continued\r\n" + longLine + "\r\n");
  // Whole buffers, then the rest, then finish(): a handful of the sink's writes.
  const std::string whole = std::to_string(TextOutput::kBufferSize);
  const std::string rest = std::to_string(sink.received.size() - 3 * TextOutput::kBufferSize);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{whole, whole, whole, rest, "finish"}));
}

}  // namespace
}  // namespace pixtile::conversion

// The framing of the window process's messages: messages cut anywhere by
// the socket come out whole and in order, an empty payload included; a
// header that no message has is refused rather than waited on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/windowprotocol.hpp"

namespace proto = screen::windowprotocol;

TEST(WindowProtocol, MessagesCutAnywhereComeOutWholeAndInOrder) {
  std::string stream;
  proto::append(stream, proto::FromWindow::ready, "x11");
  proto::append(stream, proto::FromWindow::closed);
  proto::append(stream, proto::FromWindow::keys, std::string("O\x7f" "K\n\0", 5));
  proto::append(stream, static_cast<proto::FromWindow>(99), std::string(70000, 'p'));  // a kind of a later window
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, stream.size()}) {
    std::string in;
    std::vector<proto::Message> got;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      in.append(stream, at, piece);
      proto::Message m;
      while (proto::take(in, m) == proto::Taken::message) got.push_back(m);
    }
    ASSERT_EQ(got.size(), 4U) << "pieces of " << piece;
    EXPECT_EQ(got[0].kind, static_cast<std::uint32_t>(proto::FromWindow::ready));
    EXPECT_EQ(got[0].payload, "x11");
    EXPECT_EQ(got[1].kind, static_cast<std::uint32_t>(proto::FromWindow::closed));
    EXPECT_EQ(got[1].payload, "");
    EXPECT_EQ(got[2].payload, std::string("O\x7f" "K\n\0", 5));
    EXPECT_EQ(got[3].kind, 99U);
    EXPECT_EQ(got[3].payload.size(), 70000U);
    EXPECT_TRUE(in.empty());
  }
}

TEST(WindowProtocol, AHeaderOfNoMessageIsRefused) {
  std::string in;
  proto::put32(in, static_cast<std::uint32_t>(proto::ToWindow::picture));
  proto::put32(in, proto::max_payload + 1);
  proto::Message m;
  EXPECT_EQ(proto::take(in, m), proto::Taken::broken);
  std::string just_under;
  proto::put32(just_under, 1);
  proto::put32(just_under, proto::max_payload);
  EXPECT_EQ(proto::take(just_under, m), proto::Taken::none);  // waits for the rest
}

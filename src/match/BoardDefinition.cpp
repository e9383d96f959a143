/*
 * Turns board JSON into a BoardDefinition and rejects a board whose nodes do not form a playable
 * graph. LoadBoardFile checks the size and reads the text, ParseBoard parses it, Reader fills the
 * board, and ValidateBoard runs Checker over the links. Problems travel upwards as text, an empty
 * string meaning success, until ParseBoard puts the source in front and returns nullopt. Checker
 * depends on its order: names, links, types, then spawns, ring and home columns.
 */
#include "match/BoardDefinition.h"

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace qp {

namespace {

using json = nlohmann::json;

// The position here is the colour's number: it indexes startRotations, startNodes and entries_,
// and Checker compares it with a node's colour cast to a number. The order must therefore match
// the enum values.
constexpr std::array<const char*, 4> kCodes = {"R", "B", "G", "Y"};

const char* TypeText(NodeType type) {
  switch (type) {
    case NodeType::SPAWN: return "SPAWN";
    case NodeType::NORMAL: return "NORMAL";
    case NodeType::BRANCH: return "BRANCH";
    case NodeType::HOME: return "HOME";
    case NodeType::END: return "END";
  }
  return "?";
}

// Compares with TypeText, so reading and messages share one spelling. The match is exact,
// including case; a new type has to be added both to this list and to TypeText.
std::optional<NodeType> ParseType(const std::string& text) {
  for (NodeType t : {NodeType::SPAWN, NodeType::NORMAL, NodeType::BRANCH, NodeType::HOME, NodeType::END}) {
    if (text == TypeText(t)) return t;
  }
  return std::nullopt;
}

std::optional<NodeColor> ParseNodeColor(const std::string& text) {
  if (text == "NORMAL") return NodeColor::NORMAL;
  // The cast relies on both colour enums giving a colour the same number.
  if (auto c = ParseColorCode(text)) return static_cast<NodeColor>(static_cast<std::int32_t>(*c));
  return std::nullopt;
}

bool IsColored(NodeColor c) { return c != NodeColor::NORMAL; }
// A BRANCH node counts as a ring square: its next link continues round the ring, while its branch
// link leads into the home column.
bool IsRing(NodeType t) { return t == NodeType::NORMAL || t == NodeType::BRANCH; }
std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.append(1, '"').append(s).append(1, '"');
  return out;
}

// Reading: the shape of the file, one member at a time. Each returns the problem, or empty.
class Reader {
 public:
  // Keeps a reference, so the board must outlive the reader. After a problem the board holds
  // whatever was read up to then.
  explicit Reader(BoardDefinition& board) : board_(board) {}

  // Each member is tested for presence and type before it is read, because indexing a const object
  // with a missing key is undefined and get throws on a wrong type. The first problem ends the
  // reading.
  std::string Read(const json& root) {
    if (!root.is_object()) return "the file must hold one JSON object";
    if (!root.contains("gridSize") || !root["gridSize"].is_number()) return "\"gridSize\" must be a number";
    board_.gridSize = root["gridSize"].get<float>();
    // Tested after the conversion to float, since a number that fits a double, such as 1e300, may
    // not fit a float.
    if (!std::isfinite(board_.gridSize) || board_.gridSize <= 0) return "\"gridSize\" must be above 0";

    if (!root.contains("startRotations") || !root["startRotations"].is_object())
      return "\"startRotations\" must be an object with R, B, G and Y";
    for (std::size_t c = 0; c < 4; ++c) {
      const json& rotations = root["startRotations"];
      if (!rotations.contains(kCodes[c]) || !rotations[kCodes[c]].is_number())
        return std::string("\"startRotations\" needs a number for ") + kCodes[c];
      board_.startRotations[c] = rotations[kCodes[c]].get<float>();
      if (!std::isfinite(board_.startRotations[c])) return std::string("\"startRotations\" of ") + kCodes[c] + " is not finite";
    }

    if (!root.contains("startNodes") || !root["startNodes"].is_object())
      return "\"startNodes\" must be an object with R, B, G and Y";
    for (std::size_t c = 0; c < 4; ++c) {
      const json& lists = root["startNodes"];
      if (!lists.contains(kCodes[c]) || !lists[kCodes[c]].is_array() || lists[kCodes[c]].size() != 4)
        return std::string("\"startNodes\" of ") + kCodes[c] + " must list four SPAWN nodes";
      for (std::size_t i = 0; i < 4; ++i) {
        if (!lists[kCodes[c]][i].is_string()) return std::string("\"startNodes\" of ") + kCodes[c] + " must list names";
        board_.startNodes[c][i] = lists[kCodes[c]][i].get<std::string>();
      }
    }

    if (!root.contains("nodes") || !root["nodes"].is_array() || root["nodes"].empty())
      return "\"nodes\" must be a list of nodes";
    // Checked before the loop, so an oversized list is turned down without reading its nodes.
    if (root["nodes"].size() > BoardDefinition::kMaxNodes)
      return "more than " + std::to_string(BoardDefinition::kMaxNodes) + " nodes";
    for (std::size_t i = 0; i < root["nodes"].size(); ++i) {
      NodeSpec spec;
      // ReadNode stores the name first, so later problems can mention it, as in: node 3 ("A"):
      // unknown type "X". Without a usable name only the index appears.
      if (std::string problem = ReadNode(root["nodes"][i], spec); !problem.empty())
        return "node " + std::to_string(i) + (spec.name.empty() ? "" : " (" + Quote(spec.name) + ")") + ": " + problem;
      board_.nodes.push_back(std::move(spec));
    }
    return {};
  }

 private:
  // Name, type, color and grid are required. The other members are optional and leave the default
  // in the spec when absent.
  static std::string ReadNode(const json& j, NodeSpec& spec) {
    if (!j.is_object()) return "must be an object";
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
      return "\"name\" must be a text";
    spec.name = j["name"].get<std::string>();
    if (!j.contains("type") || !j["type"].is_string()) return "\"type\" must be SPAWN, NORMAL, BRANCH, HOME or END";
    auto type = ParseType(j["type"].get<std::string>());
    if (!type) return "unknown type " + Quote(j["type"].get<std::string>());
    spec.type = *type;
    if (!j.contains("color") || !j["color"].is_string()) return "\"color\" must be R, B, G, Y or NORMAL";
    auto color = ParseNodeColor(j["color"].get<std::string>());
    if (!color) return "unknown color " + Quote(j["color"].get<std::string>());
    spec.color = *color;
    for (auto [key, field] : {std::pair{"next", &spec.next}, std::pair{"branch", &spec.branch}}) {
      // Null means the same as leaving the link out. An empty text also passes, and Checker treats
      // it as no link.
      if (!j.contains(key) || j[key].is_null()) continue;
      if (!j[key].is_string()) return Quote(key) + " must be a node name";
      *field = j[key].get<std::string>();
    }
    if (j.contains("safe")) {
      if (!j["safe"].is_boolean()) return "\"safe\" must be true or false";
      spec.safe = j["safe"].get<bool>();
    }
    if (j.contains("positionPercent")) {
      if (!j["positionPercent"].is_number()) return "\"positionPercent\" must be a number";
      spec.positionPercent = j["positionPercent"].get<float>();
      if (!std::isfinite(spec.positionPercent) || spec.positionPercent < 0)
        return "\"positionPercent\" must be 0 or more";
    }
    // The size is tested before the two elements are looked at.
    if (!j.contains("grid") || !j["grid"].is_array() || j["grid"].size() != 2 || !j["grid"][0].is_number() ||
        !j["grid"][1].is_number())
      return "\"grid\" must be [column, row]";
    spec.grid = {j["grid"][0].get<float>(), j["grid"][1].get<float>()};
    if (!std::isfinite(spec.grid.x) || !std::isfinite(spec.grid.y)) return "\"grid\" must be finite";
    return {};
  }

  BoardDefinition& board_;
};

// The rules of the graph, checked in a fixed order so the first broken one is the one named.
class Checker {
 public:
  // The checker keeps pointers to the board's nodes, so the node list must not change while it is
  // in use. An instance serves for one Check: a second run would find the names already in byName_
  // and report a duplicate.
  explicit Checker(const BoardDefinition& board) : board_(board) {}

  std::string Check() {
    // The index must be complete before links are looked up, because a link may name a node that
    // comes later in the list.
    for (const NodeSpec& n : board_.nodes) {
      if (!byName_.emplace(n.name, &n).second) return "duplicate node name " + Quote(n.name);
    }
    // Once this loop has passed, a link that is not empty resolves to a node. CheckRing depends on
    // that when it follows next without a null test.
    for (const NodeSpec& n : board_.nodes) {
      if (!n.next.empty() && !Get(n.next)) return "node " + Quote(n.name) + ": next node " + Quote(n.next) + " does not exist";
      if (!n.branch.empty() && !Get(n.branch))
        return "node " + Quote(n.name) + ": branch node " + Quote(n.branch) + " does not exist";
    }
    // A BRANCH node without a branch link gets through here; CheckHomeColumns reports it.
    for (const NodeSpec& n : board_.nodes) {
      if (n.type == NodeType::NORMAL && IsColored(n.color)) return "NORMAL node " + Quote(n.name) + " has a colour";
      if (n.type != NodeType::NORMAL && !IsColored(n.color))
        return std::string(TypeText(n.type)) + " node " + Quote(n.name) + " has no colour";
      if (n.type != NodeType::BRANCH && !n.branch.empty())
        return std::string(TypeText(n.type)) + " node " + Quote(n.name) + " has a branch node; only BRANCH nodes have one";
      if (n.type == NodeType::END && !n.next.empty()) return "END node " + Quote(n.name) + " has a next node";
    }
    // The spawn check has to come before the ring check, because it finds the entry square from
    // which the ring is walked.
    if (std::string e = CheckSpawns(); !e.empty()) return e;
    if (std::string e = CheckRing(); !e.empty()) return e;
    return CheckHomeColumns();
  }

 private:
  const NodeSpec* Get(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }

  // Verifies that the spawn nodes of a colour lead to one shared ring square, and records that
  // square in entries_.
  std::string CheckSpawns() {
    std::set<std::string> listed;
    for (std::size_t c = 0; c < 4; ++c) {
      const std::string code = kCodes[c];
      const NodeSpec* entry = nullptr;
      for (const std::string& name : board_.startNodes[c]) {
        const NodeSpec* n = Get(name);
        if (!n) return "startNodes of " + code + ": node " + Quote(name) + " does not exist";
        if (n->type != NodeType::SPAWN || static_cast<std::size_t>(n->color) != c)
          return "startNodes of " + code + ": " + Quote(name) + " is not a SPAWN node of colour " + code;
        // The set spans the four colours, and the loop after them uses it to find spawn nodes that
        // no list mentions.
        if (!listed.insert(name).second) return "startNodes: " + Quote(name) + " is listed twice";
        const NodeSpec* next = n->next.empty() ? nullptr : Get(n->next);
        if (!next || !IsRing(next->type)) return "SPAWN node " + Quote(name) + " does not lead onto the ring";
        // The first spawn node of a colour sets the entry, and the others must agree with it.
        if (entry && entry != next) return "the SPAWN nodes of " + code + " lead to different entry squares";
        entry = next;
      }
      entries_[c] = entry;
    }
    for (const NodeSpec& n : board_.nodes) {
      if (n.type == NodeType::SPAWN && !listed.count(n.name))
        return "SPAWN node " + Quote(n.name) + " is not in startNodes";
    }
    return {};
  }

  // Follows next from the entry of the first colour until it comes back there. A to B to C to A
  // closes; with C leading to B instead, the second visit to B is refused by ring_ and named in
  // the message.
  std::string CheckRing() {
    const NodeSpec* start = entries_[0];
    const NodeSpec* n = start;
    for (std::size_t steps = 0;; ++steps) {
      if (!ring_.insert(n->name).second) return "the ring does not close: it runs back into " + Quote(n->name);
      if (n->next.empty()) return "the ring is open: " + Quote(n->name) + " has no next node";
      const NodeSpec* next = Get(n->next);
      // Only a return to the start closes the ring; a return to another square is caught by the
      // insert on the next pass.
      if (next == start) break;
      if (!IsRing(next->type))
        return "the ring is open: " + Quote(n->name) + " leads to " + std::string(TypeText(next->type)) + " node " +
               Quote(next->name);
      n = next;
      if (steps > board_.nodes.size()) return "the ring does not close";
    }
    // Ring squares the walk did not visit are refused, so there is a single ring. The entries of
    // the other colours lie on it too, since CheckSpawns accepted only ring squares.
    for (const NodeSpec& node : board_.nodes) {
      if (IsRing(node.type) && !ring_.count(node.name)) return "node " + Quote(node.name) + " is not on the ring";
    }
    return {};
  }

  // Each colour needs exactly one BRANCH node, leading through one or more HOME nodes of that
  // colour to an END node of that colour.
  std::string CheckHomeColumns() {
    std::set<std::string> column;
    for (std::size_t c = 0; c < 4; ++c) {
      const std::string code = kCodes[c];
      const NodeSpec* branch = nullptr;
      for (const NodeSpec& n : board_.nodes) {
        if (n.type != NodeType::BRANCH || static_cast<std::size_t>(n.color) != c) continue;
        if (branch) return "two BRANCH nodes of colour " + code + ": " + Quote(branch->name) + " and " + Quote(n.name);
        branch = &n;
      }
      if (!branch) return "no BRANCH node of colour " + code;
      const NodeSpec* n = branch->branch.empty() ? nullptr : Get(branch->branch);
      if (!n || n->type != NodeType::HOME || static_cast<std::size_t>(n->color) != c)
        return "BRANCH node " + Quote(branch->name) + " must branch to a HOME node of colour " + code;
      // Each pass adds a new name or returns, so a column that loops, such as H1 to H2 to H1,
      // stops at the second H1.
      while (n->type == NodeType::HOME && static_cast<std::size_t>(n->color) == c) {
        if (!column.insert(n->name).second) return "the home column of " + code + " runs into " + Quote(n->name) + " twice";
        const NodeSpec* next = n->next.empty() ? nullptr : Get(n->next);
        if (!next) return "the home column of " + code + " does not reach its END node: it stops at " + Quote(n->name);
        n = next;
      }
      // A HOME node of another colour also leaves the loop above and is reported here.
      if (n->type != NodeType::END || static_cast<std::size_t>(n->color) != c)
        return "the home column of " + code + " does not reach its END node: " + Quote(n->name) + " follows it";
      // The END node joins the set as well, so the last loop can look for stray HOME and END nodes
      // together.
      column.insert(n->name);
    }
    for (const NodeSpec& n : board_.nodes) {
      if ((n.type == NodeType::HOME || n.type == NodeType::END) && !column.count(n.name))
        return std::string(TypeText(n.type)) + " node " + Quote(n.name) + " is on no home column";
    }
    return {};
  }

  const BoardDefinition& board_;
  std::map<std::string, const NodeSpec*> byName_;
  // Filled by CheckSpawns, indexed by colour.
  std::array<const NodeSpec*, 4> entries_{};
  std::set<std::string> ring_;
};

}  // namespace

// Centres the grid on the origin, one unit per cell, with columns along x and rows along z. For
// gridSize 15 the centre is 7, so grid [0, 14] becomes (-7, 0, 7).
Vector3 BoardDefinition::WorldPosition(const NodeSpec& node) const {
  const float centre = (gridSize - 1) / 2;
  return {node.grid.x - centre, 0, node.grid.y - centre};
}

// Searches the list from the front and returns null for an unknown name. The pointer refers into
// nodes and is valid only until that list changes.
const NodeSpec* BoardDefinition::Find(std::string_view name) const {
  for (const NodeSpec& n : nodes) {
    if (n.name == name) return &n;
  }
  return nullptr;
}

// Repeats the count tests of Reader, so a board built in code is held to the same limits. Returns
// the first problem, or an empty string.
std::string ValidateBoard(const BoardDefinition& board) {
  if (board.nodes.empty()) return "the board has no nodes";
  if (board.nodes.size() > BoardDefinition::kMaxNodes)
    return "more than " + std::to_string(BoardDefinition::kMaxNodes) + " nodes";
  return Checker(board).Check();
}

// The error pointer may be null, and on success its text is left as it was.
std::optional<BoardDefinition> ParseBoard(std::string_view text, std::string* error, std::string_view source) {
  auto fail = [&](const std::string& problem) -> std::optional<BoardDefinition> {
    if (error) *error = std::string(source) + ": " + problem;
    return std::nullopt;
  };
  // The false argument turns exceptions off: malformed text yields a discarded value, tested next.
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) return fail("not valid JSON");
  BoardDefinition board;
  if (std::string problem = Reader(board).Read(root); !problem.empty()) return fail(problem);
  if (std::string problem = ValidateBoard(board); !problem.empty()) return fail(problem);
  return board;
}

std::optional<BoardDefinition> LoadBoardFile(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  // The error_code overload reports a missing file through ec instead of throwing.
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    if (error) *error = file.string() + ": cannot be read (" + ec.message() + ")";
    return std::nullopt;
  }
  // Tested before the file is opened, so an oversized file is not loaded into memory.
  if (size > BoardDefinition::kMaxFileBytes) {
    if (error) *error = file.string() + ": larger than " + std::to_string(BoardDefinition::kMaxFileBytes) + " bytes";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A failed open shows up here. An empty file passes and is then refused by ParseBoard as not
  // valid JSON.
  if (!in && !in.eof()) {
    if (error) *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  return ParseBoard(text.str(), error, file.string());
}

}  // namespace qp

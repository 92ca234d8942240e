/*
 * Serves scenes from an in-memory map of builder functions, so scene loading runs without files.
 * Names go into an order list, whose positions are the build indices, and into the map that holds
 * each builder or failure reason. A load passes through read, which only confirms the name, then
 * prepare, which wraps the builder in an object whose build call later creates the roots.
 */
#include "tests/support/FakeSceneProvider.h"

#include <algorithm>

namespace test {

namespace {
class BuiltScene : public eng::PreparedScene {
  public:
    explicit BuiltScene(FakeSceneProvider::Builder build) : build_(std::move(build)) {}
    std::vector<eng::GameObject*> build(eng::Runtime& runtime, eng::Scene& scene) override {
        return build_ ? build_(runtime, scene) : std::vector<eng::GameObject*>{};
    }

  private:
    FakeSceneProvider::Builder build_;
};
}  // namespace

void FakeSceneProvider::add(std::string name, Builder build) {
    // Adding a known name again replaces its entry but keeps its index: after A, B, A, scene A is
    // still 0. The name is copied here before the next line moves it.
    if (!scenes_.contains(name)) order_.push_back(name);
    scenes_[std::move(name)] = {std::move(build), {}};
}

void FakeSceneProvider::addBroken(std::string name, std::string why) {
    if (!scenes_.contains(name)) order_.push_back(name);
    scenes_[std::move(name)] = {nullptr, std::move(why)};
}

int FakeSceneProvider::buildIndexOf(std::string_view name) const {
    auto it = std::find(order_.begin(), order_.end(), name);
    return it == order_.end() ? -1 : static_cast<int>(it - order_.begin());
}

std::optional<std::string> FakeSceneProvider::nameAt(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(order_.size())) return std::nullopt;
    return order_[static_cast<std::size_t>(buildIndex)];
}

bool FakeSceneProvider::exists(std::string_view name) const {
    return scenes_.contains(name);
}

eng::Result<std::string> FakeSceneProvider::read(std::string_view name) const {
    if (!scenes_.contains(name)) return eng::Error{"no scene named " + std::string(name)};
    return std::string(name);
}

eng::Result<std::unique_ptr<eng::PreparedScene>> FakeSceneProvider::prepare(
    std::string_view name, const std::string& /*text*/) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return eng::Error{"no scene named " + std::string(name)};
    // The reason text is itself the broken mark, so addBroken needs a non-empty one.
    if (!it->second.brokenBecause.empty()) return eng::Error{it->second.brokenBecause};
    // The builder is copied, so replacing the entry later leaves this prepared scene unchanged.
    return std::unique_ptr<eng::PreparedScene>(std::make_unique<BuiltScene>(it->second.build));
}

}  // namespace test

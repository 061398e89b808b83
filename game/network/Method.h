#pragma once

namespace Modules::Network {

// HTTP method of a backend request.
enum class Method { Post = 0, Get = 1 };

}  // namespace Modules::Network

// The one object file of corvina_core itself; the subsystems it gathers are linked through it.
namespace corvina {
const char* CoreVersion() { return "0.1"; }
}  // namespace corvina

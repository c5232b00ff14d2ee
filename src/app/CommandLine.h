#pragma once
// Parsed by the runner; filled in with the runner.

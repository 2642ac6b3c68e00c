#pragma once
// The console report, keeping each benchmark's mean time per iteration (in the
// benchmark's own unit) by name, so the program can judge its targets after
// the run. A name that did not run reads as NaN: a missed target.
#include <benchmark/benchmark.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

namespace lareo::amostra {

class TemposColetados : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        tempos_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  double tempo(const std::string& nome) const {
    const auto t = tempos_.find(nome);
    return t == tempos_.end() ? std::numeric_limits<double>::quiet_NaN() : t->second;
  }

 private:
  std::map<std::string, double> tempos_;
};

}  // namespace lareo::amostra

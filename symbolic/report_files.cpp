#include "symbolic/report_files.h"

#include <cmath>
#include <cstdlib>

#include "platform/base/number_text.h"

namespace symbolic {

namespace {

constexpr std::size_t kWrap = 50;

// The symbols of a product: names in the product's order, a run of k equal codes
// written once with "^k".  Adds to `counter` as the report counts them.
std::string symbols_of(const PROD& p, Writing& w, std::size_t& counter, std::string* last_vin_iout) {
  std::string s;
  for (std::size_t i = 0; i < p.nsym();) {
    std::size_t j = i;
    while (j < p.nsym() && p.sym(j) == p.sym(i)) ++j;
    int8_t code = p.sym(i);
    const std::string& name = w.crt.at(static_cast<std::size_t>(code - 2)).ndev;
    if (static_cast<std::size_t>(code) < w.written.size()) w.written[static_cast<std::size_t>(code)] = 1;
    if (!s.empty()) s += ' ';
    s += name;
    counter += name.size() + 1;
    if (j - i > 1) {
      s += '^' + std::to_string(j - i);
      counter += 2;
    }
    if (last_vin_iout && (name == "Vin" || name == "Iout")) *last_vin_iout = name;
    i = j;
  }
  return s;
}

bool has_repeated_rank_one(const PROD& p, const std::vector<char>& may_repeat) {
  for (std::size_t i = 1; i < p.nsym(); ++i) {
    auto code = static_cast<std::size_t>(p.sym(i));
    if (p.sym(i) == p.sym(i - 1) && !(code < may_repeat.size() && may_repeat[code])) return true;
  }
  return false;
}

// In the approximate modes a product's coefficient is the product of its symbols'
// values times a whole multiplicity, almost always 1 (two elements sharing one name,
// for instance, give 2).  The files carry the multiplicity, so that they evaluate to
// the circuit's function; a product written as +1.0 or -1,0 has multiplicity one.
double multiplicity(const PROD& p, const std::vector<Crc_Tab>& crt) {
  double v = 1;
  for (std::size_t i = 0; i < p.nsym(); ++i) v *= crt.at(static_cast<std::size_t>(p.sym(i) - 2)).val;
  double m = p.coef / v;
  if (!std::isfinite(m) || m == 0) return p.coef > 0 ? 1 : -1;
  double r = std::round(m);
  return std::fabs(m - r) <= 1e-6 * std::fabs(m) ? r : m;
}

// Writes the coefficient in front of a product's symbols: a bare sign for +-1, else
// the signed number.
void write_coefficient(double m, Writing& w, std::size_t& counter) {
  if (m == 1 || m == -1) {
    w.out += m > 0 ? " + " : " - ";
    w.grf += m > 0 ? " +1.0 " : " -1,0 ";
    counter += 3;
  } else if (m > 0) {
    w.out += " + " + suite::format_g(m) + " ";
    w.grf += " +" + suite::format_g(m) + " ";
    counter += 12;
  } else {
    w.out += " " + suite::format_g(m) + " ";
    w.grf += " " + suite::format_g(m) + " ";
    counter += 8;
  }
}

// Writes the sign or multiplicity of a product with symbols in the approximate modes.
void write_multiplicity(const PROD& q, Writing& w, std::size_t& counter) {
  write_coefficient(multiplicity(q, w.crt), w, counter);
}

// Report and transfer-function forms of a pure number.
void write_number(double c, Writing& w, std::size_t& counter) {
  if (c > 0) {
    w.out += " + ";
    counter += 3;
  }
  w.out += " " + suite::format_g(c);
  counter += 8;
  w.grf += (c > 0 ? " +" : " ") + suite::format_g(c);
}

}  // namespace

void stampa(SOP& p, Writing& w, bool prune, double err, bool repeated) {
  p.sort_by_power();
  if (prune) {
    p.err = err;
    p.prune_groups(1.0, nullptr);
  }
  if (repeated) {
    std::vector<PROD> kept;
    for (PROD& q : p.prod)
      if (!has_repeated_rank_one(q, w.may_repeat)) kept.push_back(std::move(q));
    p.prod = std::move(kept);
  }
  if (p.empty()) return;
  int top = p.prod.back().power();
  std::size_t g = 0;
  for (int power = 0; power <= top; ++power) {
    if (g >= p.prod.size() || p.prod[g].power() != power) {
      w.grf += "0\n";
      continue;
    }
    w.out += "(";
    std::size_t counter = 0;
    for (; g < p.prod.size() && p.prod[g].power() == power; ++g) {
      const PROD& q = p.prod[g];
      double c = q.coef;
      if (q.nsym() == 0) {
        write_number(c, w, counter);
      } else {
        // In the approximate modes a coefficient of exactly 1 may still stand for a
        // multiplicity other than one (values of 0.5 on two elements of one name).
        if (w.app != 0) {
          write_multiplicity(q, w, counter);
        } else {
          write_coefficient(c, w, counter);
        }
        std::string s = symbols_of(q, w, counter, nullptr);
        w.out += s;
        w.grf += s;
      }
      if (counter > kWrap) {
        w.out += "\n       ";
        counter = 0;
      }
    }
    w.out += " ) S^" + std::to_string(power) + "\n      ";
    w.grf += "\n";
  }
}

void app_mist(SOP& p, Writing& w, double err) {
  p.sort_by_power();
  p.err = err;
  std::vector<double> rest;
  p.prune_groups(3.3333, &rest);
  int top = p.empty() ? -1 : p.prod.back().power();
  for (std::size_t r = 0; r < rest.size(); ++r)
    if (rest[r] != 0 && static_cast<int>(r) > top) top = static_cast<int>(r);
  std::string last_vin_iout;
  std::size_t g = 0;
  for (int power = 0; power <= top; ++power) {
    double r = static_cast<std::size_t>(power) < rest.size() ? rest[static_cast<std::size_t>(power)] : 0.0;
    bool has = g < p.prod.size() && p.prod[g].power() == power;
    if (!has && r == 0) {
      w.grf += "0\n";
      continue;
    }
    w.out += "(";
    std::size_t counter = 0;
    for (; g < p.prod.size() && p.prod[g].power() == power; ++g) {
      const PROD& q = p.prod[g];
      if (q.nsym() == 0) {
        write_number(q.coef, w, counter);
      } else {
        write_multiplicity(q, w, counter);
        std::string s = symbols_of(q, w, counter, &last_vin_iout);
        w.out += s;
        w.grf += s;
      }
      if (counter > kWrap) {
        w.out += "\n";
        counter = 0;
      }
    }
    if (r != 0) {
      w.out += (r > 0 ? " + " : " ") + suite::format_g(r);
      if (!last_vin_iout.empty()) w.out += "." + last_vin_iout;
      w.grf += (r > 0 ? " + " : " ") + suite::format_g(r) + " ";
    }
    w.out += " )  S^" + std::to_string(power) + "\n      ";
    w.grf += "\n";
  }
}

std::vector<int> grf_symbols(const std::vector<Crc_Tab>& crt, const std::vector<char>& written) {
  auto first_of_name = [&](std::size_t i) {
    for (std::size_t j = 0; j < i; ++j)
      if (crt[j].ndev == crt[i].ndev) return false;
    return true;
  };
  auto name_written = [&](const std::string& name) {
    for (std::size_t j = 0; j < crt.size(); ++j)
      if (crt[j].ndev == name && j + 2 < written.size() && written[j + 2]) return true;
    return false;
  };
  std::vector<int> list;
  for (std::size_t i = 0; i < crt.size(); ++i)
    if (!crt[i].empty() && crt[i].sym_app == 1 && first_of_name(i)) list.push_back(static_cast<int>(i));
  for (std::size_t i = 0; i < crt.size(); ++i)
    if (!crt[i].empty() && crt[i].sym_app != 1 && first_of_name(i) && name_written(crt[i].ndev))
      list.push_back(static_cast<int>(i));
  return list;
}

}  // namespace symbolic

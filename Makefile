# Two commands set everything up on a fresh Debian 12 machine:
#   make run   installs what is missing, builds, starts the gadgets
#   make test  installs what is missing, builds, runs every test
.PHONY: all deps build build-release run test bench fuzz gallery install uninstall deb lint-deb check-deb format clean

PREFIX ?=

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset debug
	cmake --build --preset debug

build-release: deps
	cmake --preset release
	cmake --build --preset release

run: deps
	@scripts/run-gadgets.sh --check-display
	@$(MAKE) --no-print-directory build-release
	scripts/run-gadgets.sh build/release/bin

test: build
	scripts/run-tests.sh build/debug

bench: build-release
	scripts/run-benchmarks.sh build/release

# Every fuzz entry point for FUZZ_SECONDS each (default 60), one at a
# time, built with clang and libFuzzer in build/fuzz.
fuzz: deps
	scripts/run-fuzzers.sh

# Contact sheets of every archive's images, for reviewing the artwork.
gallery: build-release
	scripts/gallery.sh build/release

install:
	@test -f build/release/build.ninja || { echo "run 'make build-release' first" >&2; exit 1; }
	cmake --install build/release $(if $(PREFIX),--prefix $(PREFIX))

uninstall:
	cmake -DLUMI_MANIFEST=build/release/install_manifest.txt -P cmake/LumiInstall.cmake

deb: build-release
	cpack --config build/release/CPackConfig.cmake

# Debian's policy checker over the package.
lint-deb: deb
	scripts/lint-package.sh build/release/package/lumi_*.deb

# Installs the package with apt, checks it and removes it again: this
# changes the system, so run it on a machine or chroot meant for it.
check-deb: deb
	scripts/check-package.sh build/release/package/lumi_*.deb

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build

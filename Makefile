# make        build everything into build/
# make run    install what is missing, build, and play in a window
# make test   install what is missing, build, and run every test
BUILD ?= build
JOBS ?= $(shell nproc)
# CMake's own makes run beneath these targets and would announce every folder they enter.
MAKEFLAGS += --no-print-directory

.PHONY: all build run test deps test-deps bench clean

all: build

deps:
	@bash scripts/deps.sh build

test-deps:
	@bash scripts/deps.sh test

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Only the window game and its picture: the tests and benchmarks wait for make or make test.
run: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target zantor sprite_sheet
	cd $(BUILD)/run && ../zantor

# Everything a test plays is built first, the page and the Windows programs included, so that
# only a test that must not run here skips, and the summary says why.
test: test-deps
	@$(MAKE) build web windows
	bash scripts/run_tests.sh $(BUILD) $(JOBS)

bench: test-deps
	@echo "make bench takes about 10 minutes: Google Benchmark, then the window game, a video, the page and the sound server, played in real time, the DOS game's steps counted and its pace in DOSBox at a range of speeds"
	@$(MAKE) build
	$(BUILD)/cmake/bench/zantor_bench
	bash bench/window_bench.sh $(BUILD)
	bash bench/video_bench.sh $(BUILD)
	bash bench/web_bench.sh $(BUILD)
	bash bench/sound_bench.sh $(BUILD)
	bash bench/dos_step_bench.sh $(BUILD)
	bash bench/dos_pace_bench.sh $(BUILD)
	bash bench/windows_bench.sh $(BUILD)

clean:
	rm -rf $(BUILD)

# make floppy  build, then stage build/floppy/ and the 1.44 MB image build/floppy.img
.PHONY: floppy
floppy: build
	bash scripts/make_floppy.sh $(BUILD)

# make deb  build, then the Debian package build/zantor_VERSION_ARCH.deb
.PHONY: deb
deb:
	@bash scripts/deps.sh deb
	@$(MAKE) build
	cmake --build $(BUILD) --target deb

# make dos         build build/dos/ZANTOR.EXE and build/dos/SETUP.EXE, 16-bit DOS programs
# make dos-floppy  and the 1.44 MB installation floppy build/dos/floppy.img
# make dos-play    install from that floppy and play in DOSBox (C: is DOS_C, ~/zantor-dos)
.PHONY: dos dos-floppy dos-play
dos: test-deps
	@$(MAKE) build
	bash scripts/build_dos.sh $(BUILD)/dos

dos-floppy: dos
	bash scripts/make_dos_floppy.sh $(BUILD)

dos-play: dos-floppy
	bash scripts/dos_play.sh $(BUILD)

# make windows  build build/windows/: zantor.exe, setup.exe and zantor-VERSION-win64.zip, 64-bit
#               Windows programs (MinGW-w64; SDL2 built once from Debian's source package)
.PHONY: windows
windows:
	@bash scripts/deps.sh windows
	@$(MAKE) --no-print-directory build
	bash scripts/build_windows.sh $(BUILD) $(JOBS)

# make web    build the page, build/web/zantor.html (Emscripten; the host build paints its sheet,
#             quietly, so that only the page's own lines show)
.PHONY: web
web: $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $(JOBS) --target sprite_sheet >$(BUILD)/sprite_sheet.log || { cat $(BUILD)/sprite_sheet.log; exit 1; }
	bash scripts/build_web.sh $(BUILD) $(JOBS)

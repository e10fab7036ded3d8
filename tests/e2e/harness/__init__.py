"""End-to-end harness: the real varnok.dll in the stand-in host or in varnok-try, under Wine,
in the DNS sandbox.

Each test makes a plug-in folder of its own (the DLL copied in, a varnok.rbl written beside it),
runs a program on it, and reads back what a user would see: the program's output, the log
file, and, through Wine's relay trace, the message boxes and the Windows Sockets calls. Its
modules, one job each, and what a test takes from them as harness.NAME:

  settings      every environment variable the harness reads, checked together: problems()
  sandbox       require_sandbox(): the guard, scripts/require-sandbox.sh run as it is
  wine          the Wine runner: program_path(name), project_version(), winpath(path),
                run_wine(command) -> Run (returncode, output, stderr, output_lines(),
                status_and_lines(), lines(prefix), blocks()), run_host(dll, messages),
                run_try(args) -> Run; start_wine(command) -> Popen; DLL,
                missing_environment(needed), HOST_SETTINGS (what a run of the host needs)
  own_resolver  a resolver of the test's own for its runs: with resolver(rules) as view,
                with no_dns_server(); the rules' behaviours from dns_stand_in (SILENT, slow(),
                SERVFAIL, REFUSED, NXDOMAIN, every_name(), long_txt())
  dns_stand_in  the resolver stand-in itself, which the sandbox runs as its resolver: the
                served zones from rbldnsd, NXDOMAIN for every other name
  console       run_in_console(command): a run at a console window, Enter typed when asked
  relay_trace   the trace read: Run.message_boxes(), Run.socket_rounds(); expected_round()
  activity_log  the log parser: log_entries(data), split_log(data), shown_log_texts(lines)
  try_output    varnok-try's lines read: verdict_lines(), without_check_times(),
                without_lookup_times()
  catalog       varnok-try's catalog read: catalog(), said(name, language, arguments)
  fixtures      the messages LISTED, LISTED_BODY_ADDRESS and CLEAN; PluginFolder,
                deep_folder(), read_only(); expected_block(), zone_list(), and the table rows
                ZoneListCase and MessageCase
  cases         PluginTestCase (folder(), same(), check_zone_lists()), MessageTable, and
                TryTestCase (folder(), dry_run(), doctor(), program_in())

ctest gives the tests what they need: the variables of settings and the DNS sandbox around the
run. Run as a program from tests/e2e, it says whether they are there:
scripts/run-in-wine-sandbox.sh env VARNOK_DLL=... VARNOK_HOST_DIR=... python3 -m harness
"""
from .activity_log import log_entries, shown_log_texts, split_log
from .cases import MessageTable, PluginTestCase, TryTestCase
from .catalog import catalog, fill, said
from .console import run_in_console
from .dns_stand_in import (NXDOMAIN, REFUSED, SERVFAIL, SILENT, every_name, long_txt,
                           slow)
from .fixtures import (CLEAN, LISTED, LISTED_BODY_ADDRESS, MessageCase, PluginFolder,
                       ZoneListCase, deep_folder, expected_block, read_only, zone_list)
from .relay_trace import expected_round
from .own_resolver import no_dns_server, resolver
from .sandbox import HOW_TO_RUN, require_sandbox
from .try_output import verdict_lines, without_check_times, without_lookup_times
from .wine import (DLL, HOST_SETTINGS, Run, missing_environment, program_path, project_version,
                   run_host, run_try, run_wine, start_wine, winpath)

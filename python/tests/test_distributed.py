"""gamma over the chunks of a large array on a Dask cluster of two worker
processes gives what one local call gives."""

import os

import numpy as np
import pytest

import solvexa

distributed = pytest.importorskip("distributed")

COMPONENTS = ["Acetone", "Methanol", "Water"]


def test_chunks_on_two_worker_processes_equal_the_local_result():
    rng = np.random.default_rng(21)
    x = rng.random((40_000, 3))
    T = rng.uniform(280.0, 360.0, 40_000)
    local = solvexa.gamma(T, COMPONENTS, x)
    with distributed.LocalCluster(
        n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None
    ) as cluster, distributed.Client(cluster) as client:
        bounds = range(0, len(x), 5_000)
        # Each worker process imports solvexa for itself.
        futures = [
            client.submit(solvexa.gamma, T[i : i + 5_000], COMPONENTS, x[i : i + 5_000], threads=1)
            for i in bounds
        ]
        remote = np.concatenate(client.gather(futures))
        pids = set(client.run(os.getpid).values())
        assert len(pids) == 2 and os.getpid() not in pids
        # bad input raises the same error there
        failed = client.submit(solvexa.gamma, 300.0, ["Nosuch", "Water"], [0.5, 0.5])
        with pytest.raises(ValueError, match="unknown component name 'Nosuch'"):
            failed.result()
    assert np.array_equal(remote, local)
